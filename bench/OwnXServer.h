#pragma once
// An X server of a benchmark's own: Xvfb on the given display with the given screen, unless
// GRABBO_BENCH_DISPLAY names one to use instead; DISPLAY and the Qt platform are set for it.
// finish() stops the server and leaves at once: the connections of the process stay open to
// the end, and nothing may read from a connection whose server went.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

#include <X11/Xlib.h>

namespace bench_support {

class OwnXServer {
public:
    OwnXServer(const char* display, const char* screen)
    {
        if (const char* named = std::getenv("GRABBO_BENCH_DISPLAY")) {
            setenv("DISPLAY", named, 1);
        } else {
            xvfb_.start(QStringLiteral("Xvfb"), {QString::fromLatin1(display), QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QString::fromLatin1(screen), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            setenv("DISPLAY", display, 1);
            for (int i = 0; i < 100; ++i) {
                if (Display* d = XOpenDisplay(nullptr)) {
                    XCloseDisplay(d);
                    break;
                }
                QThread::msleep(50);
            }
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    [[noreturn]] void finish()
    {
        std::fflush(stdout);
        if (xvfb_.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(xvfb_.processId()), SIGTERM);
        std::_Exit(0);
    }

private:
    QProcess xvfb_;
};

} // namespace bench_support
