// grabbo: the program's entry. The main window's load handler is the entry into the logic:
// it may end the process at once (a plug-in installed, a file handed to the running instance).
#include "app/Main.h"
#include "platform/forms/MsgBox.h"

#include "platform/forms/Screen.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    forms::fixPixelScale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grabbo"));
    forms::installTranslations(app, QLocale::system());

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    Main main;
    if (main.Form_Load(arguments) != app::LoadOutcome::Running) return 0;
    return app.exec();
}
