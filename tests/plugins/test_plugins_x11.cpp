// The five plug-ins in the real main window on an X server with a window manager, driven with
// xdotool as a user drives them: the first start registers them, the submenu "Плагины" lists
// them, and each filter run from the menu with its defaults (Colors with its red bar dragged
// to 0, OK by Enter) changes the saved picture; Esc changes nothing, and Ctrl+Z takes a result
// back. With GRABBO_SCREENSHOT_DIR set, the submenu and each dialog are saved as pictures.
#include "app/Main.h"
#include "document/frmRis.h"
#include "platform/com/SelfRegistration.h"
#include "platform/forms/Menu.h"
#include "platform/forms/WindowFrame.h"
#include "tests/support/X11Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testing_support;

namespace {

const char* const kMenuOrder[] = {"Blurmix", "Button", "Colors", "Diagblur", "Diffuse"};

bool moveTo(QPoint p)
{
    return xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

QWidget* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPlugin") && w->isVisible()) return w;
    return nullptr;
}

// A picture with something in every channel: gradients, blocks and lines.
QImage testPicture()
{
    QImage img(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 119, (x * y) % 256));
    QPainter p(&img);
    p.fillRect(20, 20, 50, 30, QColor(250, 240, 10));
    p.fillRect(90, 60, 40, 40, QColor(10, 60, 230));
    p.setPen(Qt::black);
    for (int i = 0; i < 6; ++i) p.drawLine(0, 10 + 18 * i, 159, 30 + 15 * i);
    return img;
}

class PluginsX11 : public X11MainTest {
protected:
    void SetUp() override
    {
        const QString build = prepareFolder(true);
        if (build.isEmpty()) return;
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Plugins"))));
        for (const char* name : kMenuOrder) {
            const QString file = QStringLiteral("/Plugins/%1.pgs").arg(QLatin1String(name));
            ASSERT_TRUE(QFile::copy(build + file, home.path() + file)) << name;
        }
        original = folder.filePath(QStringLiteral("original.bmp"));
        ASSERT_TRUE(testPicture().save(original, "BMP"));
        ready = loadMain(QRect(30, 30, 760, 560));
    }

    // A copy of the original picture opened as the active document.
    QString openCopy(const QString& name)
    {
        const QString path = folder.filePath(name + QStringLiteral(".bmp"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(original, path));
        m->OpenPic(path);
        pump(400);
        focusMain();
        return path;
    }

    // The number of pixels that differ between the saved file and the original (ImageMagick's
    // compare -metric AE).
    long differing(const QString& path)
    {
        return differingByAE(convert, original, path);
    }

    // Ctrl+S in the main window; the file is written at once (BMP needs no options).
    void save()
    {
        focusMain();
        ASSERT_TRUE(key("ctrl+s"));
        pump(400);
    }

    // Opens the Picture menu, then "Плагины", then chooses item i. `inDialog` runs once the
    // item's dialog shows (it must close it); `menuShot` names a picture of the open submenu.
    void choosePlugin(int i, const std::function<void(QWidget*)>& inDialog, const QString& menuShot = {})
    {
        QMenuBar* bar = m->menuBar();
        forms::Menu& picture = m->menu(QStringLiteral("mPicture"));
        forms::Menu& plugis = m->menu(QStringLiteral("mPlugis"));
        ASSERT_TRUE(clickAt(bar->mapToGlobal(bar->actionGeometry(picture.action()).center())));
        ASSERT_TRUE(pumpUntil([&] { return picture.dropDown()->isVisible(); }, 3000)) << "the Picture menu did not open";
        pump(200);
        QMenu* dd = picture.dropDown();
        const QRect row = dd->actionGeometry(plugis.action());
        ASSERT_TRUE(moveTo(dd->mapToGlobal(row.center())));
        ASSERT_TRUE(pumpUntil([&] { return plugis.dropDown()->isVisible(); }, 3000)) << "the submenu did not open";
        pump(300);
        if (!menuShot.isEmpty()) shot(menuShot);
        QMenu* sub = plugis.dropDown();
        const QRect item = sub->actionGeometry((*m->mPlug)(i).action());
        // Into the submenu along the row it opened from, then down to the item.
        ASSERT_TRUE(moveTo(QPoint(sub->mapToGlobal(item.center()).x(), dd->mapToGlobal(row.center()).y())));
        pump(100);
        bool handled = !inDialog;
        if (inDialog) {
            whenFound([] { return openDialog(); },
                      [&handled, inDialog](QWidget* d) {
                          handled = true;
                          pump(300);
                          inDialog(d);
                      });
        }
        ASSERT_TRUE(clickAt(sub->mapToGlobal(item.center())));
        ASSERT_TRUE(pumpUntil([&] { return handled && !openDialog(); }, 20000)) << "the dialog did not show or close";
        pump(300);
    }

    QTemporaryDir folder;
    QString original;
    bool ready = false;
};

} // namespace

TEST_F(PluginsX11, TheFiveFiltersFromThePluginsMenu)
{
    if (!ready) return;
    // The first start registered the five, each for its file in the Plugins folder.
    for (const char* name : kMenuOrder)
        EXPECT_EQ(com::classLibrary(QString::fromLatin1(name) + QStringLiteral(".Data")),
                  home.file(QStringLiteral("Plugins/%1.pgs").arg(QLatin1String(name))))
            << name;
    // The submenu: the five captions in the order of the folder's listing.
    QStringList captions;
    for (QAction* a : m->menu(QStringLiteral("mPlugis")).dropDown()->actions())
        if (a->isVisible()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Размытие"), QStringLiteral("Превратить в кнопку"),
                                     QStringLiteral("Изменение отношения цветов"), QStringLiteral("Размытие"),
                                     QStringLiteral("Диффузия")}));

    for (int i = 0; i < 5; ++i) {
        const QString name = QString::fromLatin1(kMenuOrder[i]);
        SCOPED_TRACE(name.toStdString());
        const QString path = openCopy(name);
        QString title;
        std::function<void(QWidget*)> inDialog;
        if (name != QLatin1String("Diagblur"))
            inDialog = [&](QWidget* d) {
                title = d->windowTitle();
                if (name == QLatin1String("Colors")) {
                    // The red bar's thumb sits in the middle (100 of 0..200): drag it to the left end.
                    auto* red = d->findChild<QScrollBar*>(QStringLiteral("HRGB0"));
                    ASSERT_NE(red, nullptr);
                    const QPoint mid = red->mapToGlobal(red->rect().center());
                    xdo({QStringLiteral("mousemove"), QString::number(mid.x()), QString::number(mid.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")});
                    pump(100);
                    moveTo(red->mapToGlobal(QPoint(-40, red->height() / 2)));
                    pump(100);
                    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
                    pump(200);
                    EXPECT_EQ(red->value(), 0);
                }
                shot(QStringLiteral("dialog_%1.png").arg(name));
                key("Return"); // Enter is OK
            };
        choosePlugin(i, inDialog, i == 0 ? QStringLiteral("plugins.png") : QString());
        if (inDialog) {
            EXPECT_FALSE(title.isEmpty()) << "no dialog";
        }
        document::frmRis* doc = m->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->CANU);
        save();
        EXPECT_GT(differing(path), 0) << "the filter changed nothing";
        if (const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR"); !dir.isEmpty())
            QImage(path).save(QString::fromUtf8(dir) + QStringLiteral("/result_%1.png").arg(name));
        // Ctrl+Z takes the result back.
        focusMain();
        ASSERT_TRUE(key("ctrl+z"));
        pump(300);
        save();
        EXPECT_EQ(differing(path), 0) << "Undo did not restore the picture";
        if (name == QLatin1String("Colors")) {
            // Esc is Cancel: nothing changes.
            choosePlugin(i, [](QWidget*) { key("Escape"); });
            save();
            EXPECT_EQ(differing(path), 0) << "Esc changed the picture";
        }
        doc->bIsEdit = false;
        doc->Unload();
        pump(200);
    }
}

// A filter runs without the event loop; its progress captions reach the window manager all
// the same.
TEST(CaptionNow, TheWindowSystemHasTheTitleBeforeTheEventLoopRuns)
{
    if (!requireDisplay() || requireTool(QStringLiteral("xprop")).isEmpty()) return;
    QWidget w;
    w.setWindowTitle(QStringLiteral("Размытие"));
    w.resize(200, 80);
    w.show();
    ASSERT_TRUE(pumpUntil([&] { return w.isVisible(); }));
    pump(300);
    auto title = [&] {
        return QString::fromUtf8(runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()),
                                                                 QStringLiteral("_NET_WM_NAME")})
                                     .out);
    };
    forms::setCaptionNow(&w, QStringLiteral("Размытие выполнено на 50%"));
    EXPECT_TRUE(title().contains(QStringLiteral("Размытие выполнено на 50%"))) << title().toStdString();
}
