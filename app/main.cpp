// grabbo: the program's entry. The main window's load handler is the entry into the logic.
#include "base/modLanguage.h"
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grabbo"));
    forms::installTranslations(app, QLocale::system());

    modLanguage::LoadLanguage();
    QMainWindow main;
    main.setWindowTitle(modLanguage::LngText(1, -1));
    modLanguage::LngApplyFont(&main);
    main.resize(800, 600);
    main.show();
    return app.exec();
}
