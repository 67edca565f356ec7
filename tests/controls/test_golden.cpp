// Each control rendered once under the offscreen platform and compared with its golden image
// (tests/controls/golden/*.png). GRABBO_UPDATE_GOLDEN=1 writes the images instead; look at
// them before committing.
#include "controls/EasyToolBar.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "controls/picLogo.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace controls;

namespace {
// GRABBO_TEST_DATA, when set, takes the place of the directory built in as GRABBO_TESTS_DIR, so it
// has to name a directory that holds controls/golden. Set but empty it still wins, and the path
// then starts at the root.
QString goldenPath(const QString& name)
{
    return qEnvironmentVariable("GRABBO_TEST_DATA", QStringLiteral(GRABBO_TESTS_DIR)) + QStringLiteral("/controls/golden/") +
           name + QStringLiteral(".png");
}

// A 16 x 16 picture drawn here: a coloured square with a black outline on white.
QPixmap picture(QColor c)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(3, 3, 10, 10, c);
    p.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than its size, columns and rows 2 to 13,
    // so the outline closes round the fill of 3 to 12.
    p.drawRect(2, 2, 11, 11);
    p.end();
    return QPixmap::fromImage(img);
}

// The ASSERT lines leave only this function; the calling test goes on with its next control.
void compareWithGolden(QWidget& w, const QString& name)
{
    const QImage got = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = goldenPath(name);
    // The variable is read as a number, so unset, 0 or a word all mean compare.
    if (qEnvironmentVariableIntValue("GRABBO_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(got.save(path));
        return;
    }
    QImage want;
    ASSERT_TRUE(want.load(path)) << path.toStdString();
    want = want.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), want.size()) << name.toStdString();
    int differ = 0;
    // The mask leaves out the alpha byte. The loop counts every differing pixel instead of
    // stopping at the first, so the failure tells a stray pixel from a changed drawing.
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differ += (got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0) << name.toStdString() << ": pixels that differ";
}
} // namespace

TEST(ControlsGolden, PushButtonNormalPressedAndDisabled)
{
    TarvelinBtn normal;
    normal.setGeometry(0, 0, 97, 29);
    normal.setCaption("Открыть");
    normal.setPicture(picture(Qt::blue));
    normal.relayout();
    compareWithGolden(normal, "TarvelinBtn_normal");

    TarvelinBtn pressed;
    pressed.setGeometry(0, 0, 97, 29);
    pressed.setCaption("OK");
    pressed.relayout();
    pressed.vniz();
    compareWithGolden(pressed, "TarvelinBtn_pressed");

    TarvelinBtn disabled;
    disabled.setGeometry(0, 0, 97, 40);
    disabled.setCaption("Печать");
    disabled.setPicPosition(2);
    disabled.setPicture(picture(Qt::red));
    disabled.setEnabledState(false);
    compareWithGolden(disabled, "TarvelinBtn_disabled");
}

TEST(ControlsGolden, SpinEdit)
{
    TextScr t;
    t.setSizeTw(2205, 255);
    t.setCaption("Задержка:");
    t.setText("500");
    compareWithGolden(t, "TextScr");
}

TEST(ControlsGolden, Toolbar)
{
    EasyToolBar tb;
    tb.setMax(6);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int n = 1; n <= 6; ++n)
        tb.setPicture(n, picture(colours[n - 1]));
    tb.resize(tb.width(), 28);
    // Button 2 gives up its slot, so the disabled button 4 shows in the third one. mkBtn builds
    // the bar with both changes before it is grabbed.
    tb.setTicked(2, false);
    tb.SetEnabled(4, false);
    tb.mkBtn();
    compareWithGolden(tb, "EasyToolBar");
}

TEST(ControlsGolden, CaptionStrip)
{
    picLogo logo;
    logo.resize(25, 209);
    // The high byte is blue in these colours, so the strip runs towards blue.
    logo.setEndColor(0xFF0000);
    logo.setCaption("Яркость и контраст");
    compareWithGolden(logo, "picLogo");
}
