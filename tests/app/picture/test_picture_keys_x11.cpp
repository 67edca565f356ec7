// The picture commands' keys in the main window on an X server with openbox, pressed through
// xdotool as a user does: Shift+F4 flips the active picture, Shift+F5 mirrors it, Shift+F7
// inverts it, each as its command does (the picture in the window and on the screen), and
// Ctrl+Z takes the last one back. The Picture menu is opened once without a document first, so
// its items were greyed when it last opened.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"
#include "tests/support/X11Main.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/X11Screen.h" // after Qt's headers

using testing_support::pump;
using testing_support::pumpUntil;

namespace {

QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((7 * x) & 0xFF, (11 * y) & 0xFF, (x * y) & 0xFF));
    return img;
}

QImage inverted(QImage img)
{
    img.invertPixels();
    return img;
}

QImage rgb(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

class PictureKeysOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::requireDisplay()) return;
        if (testing_support::requireTool(QStringLiteral("xdotool")).isEmpty()) return;
        m = testing_support::shownMain(QRect(10, 10, 900, 700));
    }
    void TearDown() override { testing_support::forgetChanges(m.get()); }
    void key(const char* keys)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}), 0);
        pump(300);
    }

    testing_support::LanguageHome lang;
    testing_support::FakeMsgBox boxes;
    std::unique_ptr<Main> m;
};

} // namespace

TEST_F(PictureKeysOnX11, FlipMirrorAndInvertByTheirKeysAndCtrlZTakesTheLastBack)
{
    if (!m) return;
    // Opened without a document, the menu greys its items: their keys must still act later.
    m->mPicture_Click();
    ASSERT_FALSE(m->menu(QStringLiteral("mTormash")).Enabled());

    const QImage picture = pattern(120, 80);
    m->tempPic().setAutoSize(true);
    m->tempPic().setPicture(picture);
    m->tempPic().setAutoSize(false);
    document::frmRis* doc = document::frmRis::NewDocFromTemp(*m);
    doc->Show();
    m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
    pump(400);
    ASSERT_EQ(m->ActiveDocument(), doc);

    const QImage flipped = picture.mirrored(false, true);
    const QImage mirrored = flipped.mirrored(true, false);
    const QImage invertedToo = inverted(mirrored);
    struct Step {
        const char* keys;
        QImage expected;
    };
    const Step steps[] = {
        {"shift+F4", flipped},
        {"shift+F5", mirrored},
        {"shift+F7", invertedToo},
        {"ctrl+z", mirrored},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        key(s.keys);
        EXPECT_TRUE(pumpUntil([&] { return rgb(doc->im().Image()) == s.expected; }, 3000));
        // What the screen shows of the picture.
        const QPoint at = doc->im().mapToGlobal(QPoint(0, 0));
        pump(200);
        EXPECT_EQ(testing_support::screenPixels(QRect(at, picture.size())), s.expected);
    }
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_TRUE(doc->CANR) << "the inversion can be redone";
    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) testing_support::screenPixels().save(QString::fromUtf8(shots) + QStringLiteral("/picture-keys.png"));
}
