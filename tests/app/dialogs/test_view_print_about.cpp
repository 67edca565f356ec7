// The full-screen view (a fake desktop and clock), the print dialog (a recording printer) and
// the about box (a hand-driven clock) on the offscreen platform.
#include "app/SaveTarget.h"
#include "app/frmAbout.h"
#include "app/frmFulScr.h"
#include "app/frmPrint.h"

#include "base/ProjectInfo.h"
#include "base/modLanguage.h"
#include "controls/TextScr.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeCaptureSource.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/TempHome.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The build's language file, loaded; or none at all.
struct Language {
    // The file goes into the home first and is loaded after. With withFile false, langFile still
    // names Russian.lng, but the home was given no such file, so the load has to manage without
    // it. The check is an EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    explicit Language(bool withFile = true)
    {
        if (withFile) {
            EXPECT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        }
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
    }
    // A member, not a local of the constructor, so the folder lasts as long as the Language
    // object.
    TempHome home;
};

// A document of w x h: its left half red, the right half blue.
document::frmRis* halves(FakeDocumentHost& host, int w, int h)
{
    // The Line colours are 0x00BBGGRR, so 0x0000FF is red, while QImage pixels read as 0xRRGGBB
    // and give 0xFF0000 for the same red. Both corners belong to the box: at w = 640 red fills
    // columns 0 to 319 and blue 320 to 639.
    document::frmRis* doc = host.newDocument(w, h);
    forms::PictureBox& im = doc->im();
    im.setAutoRedraw(true);
    im.Line(0, 0, w / 2 - 1, h - 1, 0x0000FF, true, true);
    im.Line(w / 2, 0, w - 1, h - 1, 0xFF0000, true, true);
    return doc;
}

// ---- full-screen view -------------------------------------------------------------------------

class FullScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed screen keeps the expected positions the same on any machine.
        const RECT screen{0, 0, 1024, 768};
        desktop::setVirtualScreenOverride(&screen);
        host.clr2 = 0x00336699;
    }
    // The override is shared by the whole process, so it must not reach the next test.
    void TearDown() override { desktop::setVirtualScreenOverride(nullptr); }
    // The view shows the host's document, so a test calls halves() before this.
    std::unique_ptr<frmFulScr> view()
    {
        auto v = std::make_unique<frmFulScr>(host);
        v->touch();
        return v;
    }
    // Members are destroyed from the bottom up: the host and its documents go before the message,
    // key and timer fakes, and the language home goes last.
    Language lang;
    FakeTimers clock;
    FakeCaptureSource keys;
    FakeMsgBox boxes;
    FakeDocumentHost host;
};

// The picture fits the screen on both axes, so it sits at (1024 - 640) / 2 = 192 and (768 - 480) /
// 2 = 144. The drag of 290 by 190 pixels must neither move it nor leave the drag cursor on.
TEST_F(FullScreen, ASmallPictureIsCentredAndADragLeavesIt)
{
    document::frmRis* doc = halves(host, 640, 480);
    const QImage before = doc->im().Image();
    auto v = view();
    EXPECT_EQ(v->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(v->pic()->geometry(), QRect(192, 144, 640, 480));
    EXPECT_EQ(v->pic()->picture, before);
    v->pic_MouseDown(1, 0, 10, 10);
    v->pic_MouseMove(1, 0, 300, 200);
    v->pic_MouseUp(1, 0, 300, 200);
    EXPECT_EQ(v->pic()->pos(), QPoint(192, 144));
    EXPECT_NE(v->pic()->cursor().shape(), Qt::SizeAllCursor);
    // Around the picture: the secondary colour.
    const QImage shot = v->grab().toImage();
    // clr2 is 0x00336699 with blue in the high byte; read as red, green, blue it is 0x996633.
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0x996633u);
    EXPECT_EQ(shot.pixel(192 + 10, 144 + 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(doc->im().Image(), before) << "the document changed";
}

// At 2000 pixels the picture is wider than the 1024 of the screen, so x may run from 1024 - 2000 =
// -976 to 0. The height of 500 fits, so y stays centred at (768 - 500) / 2 = 134 whatever the
// mouse does vertically.
TEST_F(FullScreen, AWidePictureMovesSidewaysOnlyBetweenItsEdges)
{
    halves(host, 2000, 500);
    auto v = view();
    EXPECT_EQ(v->pic()->pos(), QPoint(0, 134));
    v->pic_MouseDown(1, 0, 100, 100);
    v->pic_MouseMove(1, 0, 300, 160); // to the right: the left edge stays at 0
    EXPECT_EQ(v->pic()->pos(), QPoint(0, 134));
    EXPECT_EQ(v->pic()->cursor().shape(), Qt::SizeAllCursor);
    // From the press at x = 100 to -400 is 500 to the left, inside the range, so the picture
    // follows exactly.
    v->pic_MouseMove(1, 0, 100 - 500, 100);
    EXPECT_EQ(v->pic()->pos(), QPoint(-500, 134));
    v->pic_MouseMove(1, 0, 100 - 5000, 300); // far left: the right edge at the window's
    EXPECT_EQ(v->pic()->pos(), QPoint(1024 - 2000, 134));
    // offX holds the limited value, not the distance the mouse asked for.
    EXPECT_EQ(v->offX, -976);
    v->pic_MouseUp(1, 0, 0, 0);
    v->pic_MouseMove(1, 0, 900, 100); // no drag after the release
    EXPECT_EQ(v->pic()->pos(), QPoint(-976, 134));
}

// The view looks at the held keys on a timer tick. Code 1 or 115 held alone leaves it open, and so
// does nothing held; another key closes it, also together with one of these two, as {1, 27} and
// {17, 162, 115} show.
TEST_F(FullScreen, EveryChordButNoneTheLeftButtonOrF4AloneClosesTheView)
{
    halves(host, 64, 64);
    struct Case {
        std::set<int> down;
        bool stays;
    } cases[] = {
        {{}, true},           {{1}, true},       {{115}, true},     {{27}, false},
        {{13}, false},        {{16, 160}, false}, {{2}, false},      {{4}, false},
        {{17, 162, 115}, false}, {{1, 27}, false},
    };
    for (const Case& c : cases) {
        auto v = view();
        // The keys go down after the view is loaded, and the 30 ms that follow are enough for a
        // tick to see them.
        keys.hold(c.down);
        clock.advance(30);
        // A label for a failure message. The set is sorted, so {17, 162, 115} prints as
        // +17+115+162.
        QString chord;
        for (int k : c.down) chord += u'+' + QString::number(k);
        EXPECT_EQ(v->isLoaded(), c.stays) << chord.toStdString();
        // Released again, or the next row's view would start with these keys held.
        keys.hold({});
    }
    // A tap between two ticks: Esc pressed and released on the view, no key down at the tick.
    auto v = view();
    // The events go straight to the view while the fake key source reports nothing held. What
    // closes the view at the tick can then only be the press it remembered itself.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(v.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(v.get(), &release);
    clock.advance(30);
    EXPECT_FALSE(v->isLoaded()) << "a latched Esc";
    // Moving the mouse closes nothing.
    auto w = view();
    w->pic_MouseMove(0, 0, 5, 5);
    w->pic_MouseMove(0, 0, 50, 50);
    clock.advance(100);
    EXPECT_TRUE(w->isLoaded());
}

// The view must draw the selection into its own copy of the picture. The selection covers x 30 to
// 49 and y 40 to 49, so (35, 45) lies inside it and (10, 10) shows the red half.
TEST_F(FullScreen, AFloatingSelectionShowsAtItsPlace)
{
    document::frmRis* doc = halves(host, 200, 100);
    forms::PictureBox& sel = doc->oblast();
    sel.setBorderStyle(0);
    sel.setScaleMode(forms::vbPixels);
    sel.setAutoRedraw(true);
    sel.setInnerSize(20, 10);
    sel.setBackColor(0x00FF00);
    sel.move(30, 40);
    sel.show();
    // Taken before the view exists, to compare with the document afterwards.
    const QImage im = doc->im().Image();
    auto v = view();
    const QImage shown = v->pic()->picture;
    EXPECT_EQ(shown.pixel(35, 45) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(doc->im().Image(), im) << "the selection was dropped into the document";
    EXPECT_FALSE(sel.isHidden());
}

// ---- print dialog ------------------------------------------------------------------------------

class Print : public ::testing::Test {
protected:
    void SetUp() override { setPicture(640, 480); }
    // curPic is a global that points into the fixture's box, which is destroyed after this; left
    // set, it would dangle.
    void TearDown() override { curPic = nullptr; }
    // curPic is set last, when the box already has its size and picture. The fill is a QImage
    // value, so 0x102030 comes back unchanged from a printed page.
    void setPicture(int w, int h)
    {
        box = std::make_unique<forms::PictureBox>();
        box->setBorderStyle(0);
        box->setScaleMode(forms::vbPixels);
        box->setAutoRedraw(true);
        box->setInnerSize(w, h);
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(0x102030);
        box->setPicture(img);
        curPic = box.get();
    }
    // The dialog takes its starting size from curPic and asks the printer for the page while
    // opening, so both are prepared before the call.
    std::unique_ptr<frmPrint> open()
    {
        auto d = std::make_unique<frmPrint>();
        d->touch();
        return d;
    }
    QString text(int n) { return modLanguage::LngText(n, modLanguage::LngFormIndex(QStringLiteral("frmPrint"))); }
    Language lang;
    FakeMsgBox boxes;
    FakePrinter printer;
    std::unique_ptr<forms::PictureBox> box;
};

// With the link on, typing in one box recalculates the other at the picture's 4:3, rounded to a
// whole pixel: 1001 * 480 / 640 = 750.75 gives 751, and 1002 gives 751.5 and so 752. A height of
// 300 gives a width of 400.
TEST_F(Print, TheBoxesStartAtThePictureAndFollowTheLink)
{
    auto d = open();
    EXPECT_EQ(d->pW()->Text(), QStringLiteral("640"));
    EXPECT_EQ(d->pH()->Text(), QStringLiteral("480"));
    EXPECT_EQ(d->lblSize()->text(), text(13) + QStringLiteral("4760 x 6779"));
    EXPECT_EQ(d->windowTitle(), text(14));
    EXPECT_EQ(printer.calls.first(), QStringLiteral("ScaleMode=3"));
    // The rows share one dialog and their order matters. The unlinked last row finds 300 in the
    // height box because the row before typed it; with the link on, 480 would have given 360.
    struct Case {
        bool link;
        const char* box;
        const char* typed;
        const char* other;
    } cases[] = {
        {true, "pW", "1280", "960"}, {true, "pW", "1001", "751"}, {true, "pW", "1002", "752"},
        {true, "pH", "300", "400"},  {false, "pW", "480", "300"},
    };
    for (const Case& c : cases) {
        // The link is set before the text, since the change of text is what updates the other box.
        d->chkProp()->setChecked(c.link);
        const bool width = QLatin1String(c.box) == QLatin1String("pW");
        (width ? d->pW() : d->pH())->Te()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ((width ? d->pH() : d->pW())->Text(), QString::fromLatin1(c.other)) << c.box << " " << c.typed;
    }
    // The number of copies is kept within 1 to 300: 500 becomes 300 and 0 becomes 1.
    for (auto [typed, kept] : {std::pair{"500", "300"}, std::pair{"0", "1"}, std::pair{"7", "7"}}) {
        d->Copies()->Te()->setText(QString::fromLatin1(typed));
        EXPECT_EQ(d->Copies()->Text(), QString::fromLatin1(kept)) << typed;
    }
    // Landscape: the wide sheet, the label as it was.
    d->opcPeiz()->click();
    // Positions are in twips, 15 to a pixel at 96 dpi. 1600 is 106.67 pixels, so the control lands
    // up to half a pixel, 7.5 twips, away from it.
    EXPECT_NEAR(d->PicSampl()->Left(), 1600, 7.5); // the nearest whole pixel
    EXPECT_EQ(d->PicSampl()->Width(), 510);
    EXPECT_EQ(d->PicSampl()->Height(), 330);
    EXPECT_EQ(d->lblSize()->text(), text(13) + QStringLiteral("4760 x 6779"));
    d->opcPortr()->click();
    EXPECT_EQ(d->PicSampl()->Left(), 1845);
    EXPECT_EQ(d->PicSampl()->Width(), 330);
}

// A job is one page however many copies are asked for: the 3 goes to the printer as a setting, and
// jobs counts one page for each click.
TEST_F(Print, PrintSendsOneOnePageJobEachTimeAndStaysOpen)
{
    auto d = open();
    d->opcPeiz()->click();
    d->Copies()->Te()->setText(QStringLiteral("3"));
    // Drops the calls made while the dialog opened, so the list below is the click's alone.
    printer.calls.clear();
    d->btnPrint_Click();
    EXPECT_EQ(printer.calls, (QStringList{"NewPage", "Orientation=2", "Copies=3", "PrintQuality=-4", "ColorMode=2",
                                          "PaintPicture 0 0 640 480 CC0020", "EndDoc"}));
    d->btnPrint_Click();
    EXPECT_EQ(printer.jobs, (std::vector<int>{1, 1})) << "no blank first page, two jobs";
    ASSERT_EQ(printer.drawn.size(), 2u);
    EXPECT_EQ(printer.drawn[0].pixel(5, 5) & 0xFFFFFF, 0x102030u);
    EXPECT_TRUE(d->isLoaded());
    EXPECT_EQ(boxes.count(), 0u);
    d->btnExit_Click();
    EXPECT_FALSE(d->isLoaded());
}

// Three causes give the same message. The fault at EndDoc comes after the picture was drawn, the
// refused PaintPicture leaves nothing drawn, and a width of 0 is stopped by the dialog itself with
// no printer fault set.
TEST_F(Print, FailuresAreReportedAndTheDialogStaysOpen)
{
    struct Case {
        const char* what;
        QString failAt;
        const char* width;
        bool drawn;
    } cases[] = {
        {"a printer fault at the end", QStringLiteral("EndDoc"), "640", true},
        {"a refused page", QStringLiteral("PaintPicture"), "640", false},
        {"width 0", QString(), "0", false},
    };
    for (const Case& c : cases) {
        auto d = open();
        printer.failAt = c.failAt;
        printer.drawn.clear();
        printer.calls.clear();
        // Unlinked first, so a width of 0 leaves the height at 480 and the width is the one bad
        // value.
        d->chkProp()->setChecked(false);
        d->pW()->setText(QString::fromLatin1(c.width));
        boxes.clear();
        d->btnPrint_Click();
        ASSERT_EQ(boxes.count(), 1u) << c.what;
        EXPECT_EQ(boxes.last().prompt, text(11)) << c.what;
        EXPECT_EQ(boxes.last().title, text(12)) << c.what;
        EXPECT_EQ(boxes.last().icon(), forms::vbCritical) << c.what;
        EXPECT_EQ(printer.drawn.empty(), !c.drawn) << c.what;
        EXPECT_TRUE(d->isLoaded()) << c.what;
        // The size is checked before NewPage, so the printer sees no page, just the KillDoc that
        // cleans up after a failure.
        if (QLatin1String(c.width) == QLatin1String("0")) {
            EXPECT_EQ(printer.calls, QStringList{QStringLiteral("KillDoc")}) << "sent before the check";
        }
    }
}

TEST_F(Print, WithoutAPrinterTheDialogOpensAndPrintReportsIt)
{
    // Set before the dialog opens, because the size label is filled then; with no page to measure
    // it holds text 13 and no numbers.
    printer.noPrinter = true;
    auto d = open();
    EXPECT_EQ(d->pW()->Text(), QStringLiteral("640"));
    EXPECT_EQ(d->pH()->Text(), QStringLiteral("480"));
    EXPECT_EQ(d->lblSize()->text(), text(13));
    d->btnPrint_Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(11));
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_TRUE(d->isLoaded());
}

// SaveTarget makes curPic the document's picture with the selection drawn in. The width of 200
// proves that the dialog took it from there and not from the fixture's 640 x 480 box.
TEST_F(Print, AFloatingSelectionIsPrintedAtItsPlace)
{
    FakeDocumentHost host;
    document::frmRis* doc = halves(host, 200, 100);
    forms::PictureBox& sel = doc->oblast();
    sel.setBorderStyle(0);
    sel.setScaleMode(forms::vbPixels);
    sel.setAutoRedraw(true);
    sel.setInnerSize(20, 10);
    sel.setBackColor(0x00FF00);
    sel.move(30, 40);
    sel.show();
    const QImage im = doc->im().Image();
    {
        // The dialog is declared after the target and so destroyed before it; curPic stays valid
        // for the dialog's whole life. The end of the target leaves curPic null rather than back
        // at the fixture's box.
        SaveTarget target(*doc);
        auto d = open();
        EXPECT_EQ(d->pW()->Text(), QStringLiteral("200")) << "the whole picture, never the selection";
        d->btnPrint_Click();
    }
    ASSERT_EQ(printer.drawn.size(), 1u);
    EXPECT_EQ(printer.drawn[0].pixel(35, 45) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(printer.drawn[0].pixel(150, 50) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(doc->im().Image(), im);
    EXPECT_EQ(curPic, nullptr);
}

// ---- about box ---------------------------------------------------------------------------------

struct About : ::testing::Test {
    // Built before the test body runs, so the about box starts its timer on this clock.
    FakeTimers clock;
    FakeMsgBox boxes;
};

// One tick is 200 ms and moves the offset by 1. From -4, 64 ticks lead to 60, one past the limit
// of 59, and the next tick starts again at -5.
TEST_F(About, TheTextScrollsToItsLimitAndStartsAgain)
{
    Language lang;
    frmAbout a;
    a.touch();
    const QString version = QStringLiteral("%1.%2.%3").arg(ProjectInfo::VersionMajor).arg(ProjectInfo::VersionMinor).arg(ProjectInfo::VersionPatch);
    const vb::Long s = modLanguage::LngFormIndex(QStringLiteral("frmAbout"));
    EXPECT_TRUE(a.text.startsWith(QStringLiteral(" Grabbo! ") + version + QStringLiteral(". ") + modLanguage::LngText(1, s)));
    EXPECT_EQ(version, QStringLiteral("0.1.0"));
    EXPECT_TRUE(a.text.contains(QString::fromUtf8(ProjectInfo::MailAddress)));
    EXPECT_TRUE(a.text.contains(QString::fromUtf8(ProjectInfo::SiteUrl)));
    EXPECT_EQ(a.text.count(QStringLiteral("\r\n ")), 4);
    EXPECT_EQ(a.limit, 59);
    EXPECT_EQ(a.offset, -4);
    clock.advance(200 * 64);
    EXPECT_EQ(a.offset, 60);
    clock.advance(200);
    EXPECT_EQ(a.offset, -5) << "after 65 ticks";
    // Clicks move the text back 15, never above the start.
    a.offset = -4;
    // -4 - 15 would be -19, so the click stops at -5; from 40 the full step fits and gives 25.
    a.pic_Click();
    EXPECT_EQ(a.offset, -5);
    a.offset = 40;
    a.pic_Click();
    EXPECT_EQ(a.offset, 25);
    // Cyan text over the background, inside the dark frame.
    clock.advance(200);
    // Read after one more tick, so the box has been drawn since the offset was set by hand.
    const QImage box = a.pic()->Image();
    EXPECT_EQ(box.pixel(0, 0) & 0xFFFFFF, 0x282828u);
    EXPECT_EQ(box.pixel(box.width() - 1, box.height() - 1) & 0xFFFFFF, 0x282828u);
    int cyan = 0, background = 0;
    const QImage back = a.canvas().Image();
    // The loop leaves out the outer row and column on each side, which belong to the frame.
    for (int y = 1; y < box.height() - 1; ++y)
        for (int x = 1; x < box.width() - 1; ++x) {
            const QRgb p = box.pixel(x, y) & 0xFFFFFF;
            if (p == 0x00FFFF) ++cyan;
            // The box shows the part of the form's canvas that lies behind it, so its pixel (x, y)
            // is compared with the canvas at the box's own position plus (x, y).
            if (p == (back.pixel(a.pic()->x() + x, a.pic()->y() + y) & 0xFFFFFF)) ++background;
        }
    // Loose bounds, since the exact count of text pixels depends on the font.
    EXPECT_GT(cyan, 100);
    EXPECT_GT(background, box.width() * box.height() / 2);
}

// Character 127 in a text becomes a line break, and one more line raises the limit from 59 to 70.
// Without a language file the limit is 59 again, because the four ordinary breaks do not come from
// the file.
TEST_F(About, ALineBreakInATextAddsALineAndNoLanguageFileStillScrolls)
{
    {
        TempHome home;
        QByteArray lng = testing_support::builtLanguageFile();
        ASSERT_FALSE(lng.isEmpty()) << "the build's Russian.lng is needed";
        const QByteArray label = QString::fromUtf8("Автор").toLocal8Bit();
        // Text 2 of the section with a character 127 inside (the file is Windows-1251).
        const QByteArray cp = QByteArray("\xc0\xe2\xf2\xee\xf0");
        // Without this check a missing word would leave the file unchanged, and the limit below
        // would fail with no hint of the cause.
        ASSERT_TRUE(lng.contains(cp));
        lng.replace(cp, QByteArray("\xc0\xe2\x7f\xf2\xee\xf0"));
        home.write(QStringLiteral("Russian.lng"), lng);
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
        frmAbout a;
        a.touch();
        EXPECT_EQ(a.limit, 70);
        (void)label;
    }
    {
        // The home of the first block is already gone here, so its changed language file cannot be
        // found.
        Language none(false);
        frmAbout a;
        a.touch();
        EXPECT_EQ(a.limit, 59);
        // The texts are empty, so the line break follows the version directly.
        EXPECT_TRUE(a.text.startsWith(QStringLiteral(" Grabbo! 0.1.0. \r\n : Tarvelin")));
        const int before = a.offset;
        // 600 ms are three ticks.
        clock.advance(600);
        EXPECT_EQ(a.offset, before + 3);
    }
}

} // namespace
