// Brightness and contrast, then a quarter turn, in the real main window on an X server with a
// window manager, driven with xdotool as a user drives them: a 300 x 200 picture is opened,
// Shift+F8 opens the brightness and contrast dialog, three clicks in the contrast bar's trough
// take it to its right end, OK maps the picture; Shift+F6 opens the rotation dialog, the
// 90-degree option is clicked, OK turns it. The saved files are compared with ImageMagick to
// the mapping and to the mapping turned, and the caption shows the swapped size. With
// GRABBO_SCREENSHOT_DIR set, both dialogs and the turned document are saved as pictures.
#include "app/Main.h"
#include "document/frmRis.h"
#include "tests/support/BrightnessMap.h"
#include "tests/support/TurnedPicture.h"
#include "tests/support/X11Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testing_support;

namespace {

QWidget* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// Colours in every channel, no two neighbours alike, bytes spread over the whole range.
QImage testPicture()
{
    QImage img(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 255) / 299, (y * 255) / 199, (x * 3 + y * 5) % 256));
    return img;
}

class AdjustRotateX11 : public X11MainTest {
protected:
    void SetUp() override
    {
        if (prepareFolder(true).isEmpty()) return;
        ready = loadMain(QRect(30, 30, 760, 600));
    }

    // The pixels that differ between a file and a picture (ImageMagick's compare -metric AE);
    // -1 when the sizes differ or the tool fails.
    long differing(const QString& file, const QImage& expected)
    {
        const QString want = folder.filePath(QStringLiteral("expected.png"));
        EXPECT_TRUE(expected.save(want, "PNG"));
        const ToolRun size = runTool(convert, {file, QStringLiteral("-format"), QStringLiteral("%w x %h"), QStringLiteral("info:")});
        if (QString::fromLocal8Bit(size.out).trimmed() != QStringLiteral("%1 x %2").arg(expected.width()).arg(expected.height()))
            return -1;
        return differingByAE(convert, file, want);
    }

    void save()
    {
        focusMain();
        ASSERT_TRUE(key("ctrl+s"));
        pump(500);
    }

    // Presses the keys in the main window; once the modal dialog `name` shows, `inDialog` runs
    // (from a timer, inside the dialog's own event loop) and must close it.
    void withDialog(const char* keys, const char* name, const std::function<void(QWidget*)>& inDialog)
    {
        focusMain();
        bool handled = false;
        whenFound([name] { return shownWindow(name); },
                  [&handled, inDialog](QWidget* d) {
                      handled = true;
                      pump(300);
                      inDialog(d);
                  });
        ASSERT_TRUE(key(keys));
        ASSERT_TRUE(pumpUntil([&] { return handled && !shownWindow(name); }, 20000)) << name << " did not show or close";
        pump(400);
    }

    QTemporaryDir folder;
    bool ready = false;
};

} // namespace

TEST_F(AdjustRotateX11, ContrastAtItsRightEndThenAQuarterTurn)
{
    if (!ready) return;
    const QImage original = testPicture();
    const QString path = folder.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(original.save(path, "BMP"));
    m->OpenPic(path);
    pump(500);
    document::frmRis* doc = m->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->windowTitle().endsWith(QStringLiteral("[300 x 200]"))) << doc->windowTitle().toStdString();

    // Brightness and contrast: the contrast bar's trough right of the thumb, a page per click.
    withDialog("shift+F8", "frmBC", [](QWidget* bc) {
        auto* contrast = bc->findChild<QScrollBar*>(QStringLiteral("hscContrast"));
        ASSERT_NE(contrast, nullptr);
        EXPECT_EQ(contrast->value(), 100);
        for (int i = 0; i < 6 && contrast->value() < 200; ++i) {
            clickAt(contrast->mapToGlobal(QPoint(contrast->width() - 24, contrast->height() / 2)));
            pump(200);
        }
        EXPECT_EQ(contrast->value(), 200);
        shot(QStringLiteral("brightness_contrast.png"));
        QWidget* ok = bc->findChild<QWidget*>(QStringLiteral("btnOK"));
        ASSERT_NE(ok, nullptr);
        clickAt(ok->mapToGlobal(ok->rect().center()));
    });
    save();
    const QImage adjusted = brightnessMapped(original, 5.0, 0);
    EXPECT_EQ(differing(path, adjusted), 0) << "the saved picture is not the mapping at contrast 5";

    // The rotation: the 90-degree option, clockwise, OK.
    withDialog("shift+F6", "frmRotate", [](QWidget* rot) {
        auto* quarter = rot->findChild<QRadioButton*>(QStringLiteral("optR_0"));
        auto* counter = rot->findChild<QCheckBox*>(QStringLiteral("chkObr"));
        QWidget* ok = rot->findChild<QWidget*>(QStringLiteral("btnOK"));
        ASSERT_NE(quarter, nullptr);
        ASSERT_NE(counter, nullptr);
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
        clickAt(quarter->mapToGlobal(QPoint(6, quarter->height() / 2)));
        pump(200);
        EXPECT_TRUE(quarter->isChecked());
        EXPECT_FALSE(counter->isChecked());
        shot(QStringLiteral("rotate_dialog.png"));
        clickAt(ok->mapToGlobal(ok->rect().center()));
    });
    EXPECT_TRUE(doc->windowTitle().endsWith(QStringLiteral("[200 x 300]"))) << doc->windowTitle().toStdString();
    shot(QStringLiteral("rotated.png"));
    save();
    EXPECT_EQ(differing(path, turned(adjusted, 90)), 0) << "the saved picture is not the mapping turned clockwise";

    // One step back: the adjusted picture at its own size.
    focusMain();
    ASSERT_TRUE(key("ctrl+z"));
    pump(400);
    EXPECT_TRUE(doc->windowTitle().endsWith(QStringLiteral("[300 x 200]"))) << doc->windowTitle().toStdString();
    save();
    EXPECT_EQ(differing(path, adjusted), 0) << "Undo did not bring the adjusted picture back";
}
