// The controls gallery: every owner-drawn control in its states, in one window.
//
//   controls_gallery [--art <folder>] [--menu] [--screenshot <file.png>]
//
// The pictures come from the program folder's art/ folder (build/Grabbo/art) when it is there;
// without it the buttons show plain squares. --menu opens the File menu (its pictures show);
// --screenshot grabs the window into a PNG and ends.
#include "controls/EasyToolBar.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "controls/cPicInMenu.h"
#include "controls/picLogo.h"

#include "platform/forms/Screen.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

using namespace controls;

namespace {
// Folder of the pictures, empty when none was found. main must settle it before the first call of
// art(), which reads it each time.
QString g_art;

QPixmap art(const QString& name, QColor fallback)
{
    QPixmap p;
    if (!g_art.isEmpty() && p.load(g_art + u'/' + name + QStringLiteral(".png")))
        return p;
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.fillRect(3, 3, 10, 10, fallback);
    // The painter has to let go of the image before the image is converted.
    painter.end();
    return QPixmap::fromImage(img);
}

// The parent owns the label. Its size is fitted to the text once, here, so a label whose text
// changes later needs its room set by the caller.
QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Gives each button the same 81 x 25 size; callers that show a picture resize it afterwards. The
// parent owns it.
TarvelinBtn* button(QWidget* parent, const QString& caption, int x, int y)
{
    auto* b = new TarvelinBtn(parent);
    b->setCaption(caption);
    b->setGeometry(x, y, 81, 25);
    return b;
}
} // namespace

int main(int argc, char** argv)
{
    // Has to stay ahead of the QApplication, since Qt settles its display scaling while that
    // object is built.
    forms::fixPixelScale();
    QApplication app(argc, argv);
    QString shot;
    const QStringList args = app.arguments();
    const bool openMenu = args.contains(QStringLiteral("--menu"));
    // Stops one short of the end because both options take the next argument as their value; an
    // option in last place has none and is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--art")) g_art = args[i + 1];
        if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    }
    // Searched only without --art; a folder given there is taken unchecked, and pictures missing
    // from it fall back one by one in art(). The build folder from the environment goes before the
    // one beside the program, and if neither exists g_art stays empty.
    if (g_art.isEmpty()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../Grabbo/art");
        const QString env = qEnvironmentVariable("GRABBO_BUILD_DIR") + QStringLiteral("/art");
        g_art = QDir(env).exists() ? env : QDir(beside).exists() ? beside : QString();
    }

    QMainWindow win;
    win.setWindowTitle(QStringLiteral("Grabbo controls"));
    auto* c = new QWidget(&win);
    win.setCentralWidget(c);
    win.resize(720, 470);
    c->setAutoFillBackground(true);
    QFont arial(QStringLiteral("Arial"), 8);
    c->setFont(arial);

    // Menus with pictures.
    QMenuBar* bar = win.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    for (const char* t : {"Новый", "Открыть", "Сохранить"}) file->addAction(QString::fromUtf8(t));
    file->addSeparator();
    file->addAction(QStringLiteral("Выход"));
    QMenu* edit = bar->addMenu(QStringLiteral("Правка"));
    for (const char* t : {"Отменить", "Вернуть", "Вырезать", "Копировать"}) edit->addAction(QString::fromUtf8(t));
    QImage strip;
    if (g_art.isEmpty() || !strip.load(g_art + QStringLiteral("/Small.png"))) {
        strip = QImage(602, 13, QImage::Format_RGB32);
        strip.fill(Qt::white);
        for (int n = 0; n < 43; ++n)
            for (int y = 2; y < 11; ++y)
                for (int x = 2; x < 11; ++x)
                    strip.setPixel(14 * n + 1 + x, y, QColor::fromHsv(n * 8, 200, 200).rgb());
    }
    // Static, so it outlives the window and the menus it has put pictures on, which are locals of
    // main. The call comes after the menus are filled, so their entries exist by then.
    static cPicInMenu pics;
    pics.SetMenuPic(bar, strip, false, QStringLiteral("1-4"));

    // Caption strip.
    auto* logo = new picLogo(c);
    logo->setGeometry(0, 0, 25, 209);
    logo->setEndColor(0xFF0000);
    logo->setCaption(QStringLiteral("Яркость и контраст"));

    // Push buttons.
    label(c, QStringLiteral("TarvelinBtn"), 40, 8);
    button(c, QStringLiteral("OK"), 40, 28);
    auto* pressed = button(c, QStringLiteral("Нажата"), 130, 28);
    auto* disabled = button(c, QStringLiteral("Недоступна"), 220, 28);
    disabled->setEnabledState(false);
    auto* disabledPic = button(c, QStringLiteral("Недоступна"), 440, 64);
    disabledPic->resize(95, 40);
    disabledPic->setPicture(art(QStringLiteral("TBFile3"), Qt::darkBlue));
    disabledPic->setPicPosition(2);
    disabledPic->setEnabledState(false);
    auto* flat = button(c, QStringLiteral("obem False"), 310, 28);
    flat->setObem(false);
    // Shows positions 0 to 6 four to a row: position 5 lands at x = 40 + 100 = 140, y = 64 + 44 =
    // 108. There are six pictures, so position 6 takes the first one again. The first row ends at
    // x = 435, just short of the disabled picture button at 440.
    for (int pos = 0; pos <= 6; ++pos) {
        auto* b = button(c, QStringLiteral("Поз. %1").arg(pos), 40 + (pos % 4) * 100, 64 + (pos / 4) * 44);
        b->resize(pos == 2 || pos == 3 ? 95 : 95, 40);
        b->setPicture(art(QStringLiteral("TBFile%1").arg(pos % 6 + 1), Qt::darkGreen));
        b->setPicPosition(pos);
    }

    // Spin edits.
    label(c, QStringLiteral("TextScr"), 40, 160);
    auto* delay = new TextScr(c);
    delay->setFont(arial);
    delay->move(40, 180);
    // In twips: 2205 x 255 is 147 x 17 pixels, so this edit ends at x = 187 and leaves the one at
    // 200 clear.
    delay->setSizeTw(2205, 255);
    delay->setCaption(QStringLiteral("Задержка:"));
    delay->setText(QStringLiteral("500"));
    auto* angle = new TextScr(c);
    angle->setFont(arial);
    angle->move(200, 180);
    angle->setSizeTw(2205, 255);
    angle->setCaption(QStringLiteral("(0...359)"));
    // The handler changes the control's text through the reference, so a typed 360 is shown as
    // 359.
    QObject::connect(angle, &TextScr::onChange, angle, [](QString& t) {
        if (t.toDouble() > 359) t = QStringLiteral("359");
    });

    // Toolbars on a panel.
    label(c, QStringLiteral("EasyToolBar"), 40, 210);
    auto* panel = new QWidget(c);
    panel->setGeometry(40, 228, 660, 120);
    panel->setAutoFillBackground(true);
    auto* tbFile = new EasyToolBar(panel);
    tbFile->setMax(6);
    tbFile->setStepMoveY(30);
    for (int n = 1; n <= 6; ++n) tbFile->setPicture(n, art(QStringLiteral("TBFile%1").arg(n), Qt::darkRed));
    // The width is read back after setMax and the pictures, so only the height is changed here.
    tbFile->resize(tbFile->width(), 28);
    QString cfg = QStringLiteral("00000000001111111111");
    tbFile->SetUserConfig(cfg);
    auto* tbEdit = new EasyToolBar(panel);
    tbEdit->setMax(6);
    for (int n = 1; n <= 6; ++n) tbEdit->setPicture(n, art(QStringLiteral("TBEdit%1").arg(n), Qt::darkCyan));
    tbEdit->resize(tbEdit->width(), 28);
    QString cfg2 = QStringLiteral("00177000001011111111"); // button 2 hidden
    tbEdit->SetUserConfig(cfg2);
    tbEdit->SetEnabled(1, false);
    auto* tbPicture = new EasyToolBar(panel);
    // This toolbar keeps its default maximum, unlike the two above, which are set to six.
    for (int n = 1; n <= 10; ++n) tbPicture->setPicture(n, art(QStringLiteral("TBPicture%1").arg(n), Qt::darkMagenta));
    tbPicture->resize(tbPicture->width(), 28);
    QString cfg3 = QStringLiteral("00000000301111111111");
    tbPicture->SetUserConfig(cfg3);
    auto* tbZadergka = new EasyToolBar(panel);
    // No buttons of its own: this toolbar only carries the spin edit added below.
    tbZadergka->setMax(0);
    tbZadergka->setCanEdit(false);
    tbZadergka->resize(180, 28);
    auto* txtTime = new TextScr(tbZadergka); // a child: it moves with its toolbar
    txtTime->setFont(arial);
    txtTime->move(16, 5);
    // 2400 twips are 160 pixels; from x = 16 the edit ends at 176, inside the toolbar's 180.
    txtTime->setSizeTw(2400, 255);
    txtTime->setCaption(QStringLiteral("Задержка:"));
    QString cfg4 = QStringLiteral("00300000301111111111");
    tbZadergka->SetUserConfig(cfg4);
    auto* status = label(c, QString(), 40, 360);
    // The label starts out empty and so has no useful width; this makes room for the click
    // messages.
    status->setMinimumWidth(600);
    // One handler serves the three toolbars that have buttons. The label is the context object, so
    // the connections end with it.
    for (EasyToolBar* tb : {tbFile, tbEdit, tbPicture}) {
        QObject::connect(tb, &EasyToolBar::BtnClick, status,
                         [status](vb::Integer nom, const QString& text, QPixmap&, vb::Integer x, vb::Integer y) {
                             status->setText(QStringLiteral("BtnClick %1 \"%2\" at %3, %4").arg(nom).arg(text).arg(x).arg(y));
                         });
    }

    win.show();
    // Delayed until the event loop runs and the window is on screen, because the menu is placed by
    // the bar's global position. popup() returns at once, so the later timers still fire.
    if (openMenu)
        QTimer::singleShot(100, file, [file, bar] { file->popup(bar->mapToGlobal(QPoint(0, bar->height()))); });
    // The pressed look, shown as it stands while the mouse is held down.
    QTimer::singleShot(50, pressed, [pressed] { pressed->vniz(); });
    if (!shot.isEmpty()) {
        // Fires well after the 50 ms timer that presses the button, so the picture includes the
        // pressed look. Quitting then makes exec() return and ends the program.
        QTimer::singleShot(400, &win, [&win, shot] {
            win.grab().save(shot);
            QApplication::quit();
        });
    }
    return app.exec();
}
