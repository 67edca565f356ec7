// The running instance of the instance test: a main window with the marker as its direct
// child. It prints the marker's window id and its main window's id, then, until its
// standard input closes, takes the hand-over value every 100 ms and prints "opened <path>"
// for each path it takes.
//     instance_holder [hidden]     with "hidden", the main window is never shown
#include "base/Registry.h"
#include "platform/desktop/Instance.h"

#include "platform/forms/Screen.h"

#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    forms::fixPixelScale();
    QApplication app(argc, argv);
    const bool hidden = argc > 1 && std::strcmp(argv[1], "hidden") == 0;
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Grabbo!"));
    main.resize(400, 300);
    if (!hidden) main.show();
    const HWND top = static_cast<HWND>(main.winId());
    const HWND marker = desktop::CreateMarkerWindow(top, Registry::kMarkerText);
    if (!hidden) {
        // Wait until the window manager has framed the window.
        for (int i = 0; i < 100 && desktop::GetParentWindow(top) == 0; ++i) {
            app.processEvents();
            usleep(20000);
        }
    }
    std::printf("%lu %lu\n", static_cast<unsigned long>(marker), static_cast<unsigned long>(top));
    std::fflush(stdout);
    if (!marker) return 1;
    QSocketNotifier stdinClosed(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, &app, [&] {
        char buf[64];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) app.quit();
    });
    QTimer timer3;
    QObject::connect(&timer3, &QTimer::timeout, &app, [] {
        const QString path = Registry::TakeHandOver();
        if (!path.isEmpty()) {
            std::printf("opened %s\n", path.toUtf8().constData());
            std::fflush(stdout);
        }
    });
    timer3.start(100);
    return app.exec();
}
