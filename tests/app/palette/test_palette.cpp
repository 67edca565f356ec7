// The tool palette and the colour panel of the main window: which options each tool shows,
// the Tools menu's marks, the pen-width readout, the splitter, the stamp and font buttons, the
// colour dialogs, picking from the palette, the system-colour swatches, the readout, getClr
// and the swap.
#include "app/Main.h"

#include "base/CommonDialog.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "base/workPlug.h"
#include "document/frmRis.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Random.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/LoadedMain.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <set>

using testing_support::FakeDialogs;
using testing_support::FakeMsgBox;
using testing_support::TempHome;

namespace {

// The index is the tool number: tests cast it to document::Tool and also use it for toolButtons
// and the rows of the expected table, so the order must match all three. For example, entry 3,
// mInstrLin, pairs with toolButtons[3] and the line row.
const char* const kToolItems[document::kToolCount] = {
    "mInstrKar", "mInstrLastik", "mInstrPipet", "mInstrLin",  "mInstrElips", "mInstrPram",
    "mInstrSel", "mInstrText",   "mInstrZaliv", "mInstrRazm", "mInstrSpray", "mInstrShtamp",
};

// Gives the same number for each draw and ignores seeding, so code that reseeds before drawing
// still gets the value the test chose.
class FixedRandom final : public vb::RandomSource {
public:
    explicit FixedRandom(float v) : v_(v) {}
    float next() override { return v_; }
    float last() override { return v_; }
    void seed(double) override {}

private:
    float v_;
};

// Each test gets its own window, built after the language, sounds and observer are set. Those are
// process-wide, so TearDown puts them back for the next test.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so a missing file shows up here and not as
        // a string of wrong captions or pixels later.
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        ASSERT_TRUE(home.addArt()) << "the build's pictures are needed";
        modLanguage::langFile = QStringLiteral("Russian.lng");
        // The texts must be loaded before the window is built and before LngFormIndex looks up the
        // section below, which tests pass to LngText for their expected messages.
        modLanguage::LoadLanguage();

        sound::setOutput(sound::Output::Silent);
        // The lambda holds this fixture's address, so TearDown must remove it before the fixture
        // is destroyed.
        sound::setCommandObserver([this](const sound::Command& c, const sound::Reply&) { soundLog.push_back(c.text()); });
        click = home.file(QStringLiteral("click.wav"));
        testing_support::writeBytes(click, testing_support::makeWav(8000, 1, 16, 40));
        oldClick = modSounds::Sounds[3];
        modSounds::Sounds[3] = click;

        m = std::make_unique<Main>();
        m->langSection = modLanguage::LngFormIndex(QStringLiteral("Main Text"));
        m->resize(800, 600);
        m->show();
    }
    void TearDown() override
    {
        // The window goes first, while the observer and the sound path it was built with are still
        // in place.
        m.reset();
        sound::setCommandObserver({});
        modSounds::Sounds[3] = oldClick;
        // Undoes the colour tables the swatch tests install; other tests never change them.
        gdi::resetSysColors();
    }
    // Counts the commands that begin with "play", in either case; other sound commands do not
    // count. The total runs from SetUp on, so a test with several steps compares it with a count
    // taken before.
    int clickSounds() const
    {
        int n = 0;
        for (const QString& l : soundLog)
            if (l.startsWith(QStringLiteral("play"), Qt::CaseInsensitive)) ++n;
        return n;
    }
    document::frmRis* openDocument(int w = 40, int h = 30) { return testing_support::openWhiteDocument(*m, w, h); }

    TempHome home;
    FakeMsgBox boxes;
    FakeDialogs dialogs;
    std::vector<QString> soundLog;
    QString click, oldClick;
    // Declared last, so it is destroyed before the fakes and the temporary home even if TearDown
    // did not reset it.
    std::unique_ptr<Main> m;
};

} // namespace

// ---- tools ---------------------------------------------------------------------------------

TEST_F(PaletteTest, EachToolShowsItsOwnOptionsAndMovesTheMenuMark)
{
    // iZalivka, Command1, sbKolvoToch, btnStamp, sbPlosh
    const std::array<std::array<bool, 5>, document::kToolCount> shown = {{
        {false, false, false, false, false}, // pencil
        {false, false, false, false, false}, // eraser
        {false, false, false, false, false}, // pipette
        {false, false, false, false, false}, // line
        {true, false, false, false, false},  // ellipse
        {true, false, false, false, false},  // rectangle
        {false, false, false, false, false}, // selection
        {false, true, false, false, false},  // text
        {false, false, false, false, false}, // flood fill
        {false, false, false, false, false}, // smudge
        {false, false, true, false, true},   // spray
        {false, false, true, true, false},   // stamp
    }};
    // The button pass ends on the stamp, so the menu pass starts with a real change of tool when
    // it picks the pencil.
    for (int viaMenu = 0; viaMenu < 2; ++viaMenu) {
        for (int i = 0; i < document::kToolCount; ++i) {
            SCOPED_TRACE(std::string(kToolItems[i]) + (viaMenu ? " from the menu" : " from the button"));
            // One selection must sound exactly once by either route; a menu handler that also set
            // off the button's own sound would give two.
            const int before = clickSounds();
            if (viaMenu)
                m->menu(QString::fromLatin1(kToolItems[i])).onClick(0);
            else
                m->toolButtons[i]->click();
            EXPECT_EQ(clickSounds(), before + 1);
            EXPECT_TRUE(m->ToolValue(static_cast<document::Tool>(i)));
            const QWidget* options[5] = {m->iZalivka, m->Command1, m->sbKolvoToch, m->btnStamp, m->sbPlosh};
            // isHidden tells whether the option itself was hidden, whatever the state of its
            // parents. With the spray, i = 10, only options 2 and 4 may be showing.
            for (int k = 0; k < 5; ++k) EXPECT_EQ(!options[k]->isHidden(), shown[i][k]) << "option " << k;
            // Checks all twelve items, so the mark of the former tool must be gone as well as the
            // new one set.
            for (int j = 0; j < document::kToolCount; ++j)
                EXPECT_EQ(m->menu(QString::fromLatin1(kToolItems[j])).Checked(), i == j) << kToolItems[j];
        }
    }
}

TEST_F(PaletteTest, AHiddenFillBoxKeepsItsCheckForTheShapes)
{
    m->iCirc->click();
    m->iZalivka->setChecked(true);
    m->iLine->click();
    EXPECT_TRUE(m->iZalivka->isHidden());
    // The check survives hiding, so FillChecked alone does not tell whether the current tool
    // offers a fill.
    EXPECT_TRUE(m->FillChecked());
    m->iRamka->click();
    EXPECT_FALSE(m->iZalivka->isHidden());
    EXPECT_TRUE(m->iZalivka->isChecked());
}

TEST_F(PaletteTest, PenWidthPreviewDotAndReadout)
{
    struct Case { int width; int red; };
    // The red part is 11 times the width: 2 gives 22 and 23 gives 253, the last multiple that fits
    // in a byte, as 24 would give 264.
    const Case cases[] = {{1, 11}, {2, 22}, {12, 132}, {23, 253}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        m->CSize->setValue(c.width);
        EXPECT_EQ(m->PenWidth(), c.width);
        EXPECT_EQ(m->labPero->text(), QString::number(c.width));
        EXPECT_EQ(m->labPero->palette().color(QPalette::WindowText), QColor(c.red, 0, 0));
        // The dot: white pixels along the row through its centre, on black.
        const int cy = static_cast<int>(m->iWidth->ScaleHeight() / 2 - 1) / 15;
        int white = 0;
        // Point on this box takes twips, 15 to the pixel, so both pixel indices are scaled up.
        for (int x = 0; x < m->iWidth->innerWidth(); ++x)
            if (m->iWidth->Point(x * 15.0, cy * 15.0) == 0xFFFFFF) ++white;
        // A drawn circle may be a pixel off its nominal width along one row: for width 12, 11 to
        // 13 white pixels pass.
        EXPECT_GE(white, c.width - 1);
        EXPECT_LE(white, c.width + 1);
        EXPECT_EQ(m->iWidth->Point(0, 0), 0);
    }
}

TEST_F(PaletteTest, TheSplitterStopsAtItsLimits)
{
    struct Step { int button; float y; double top; double panHeight; };
    // Sets the bar and ends the panel at the bar's bottom edge, the relation each step below must
    // keep: panel height = top + 45.
    auto place = [&](double top) {
        m->imSlide->setTop(top);
        m->MainPan->setHeight(top + m->imSlide->Height());
    };
    const double h = m->imSlide->Height();
    // The tops and panel heights in the table are worked out with this height, so another value
    // would make them all meaningless.
    ASSERT_EQ(h, 45);

    // Grabbed at its top edge: up is free until the top would pass 20, down stops at 930.
    // (Places are whole pixels: multiples of 15 twips.)
    place(900);
    // The press stores the grab offset that later moves subtract. As y is relative to the bar, the
    // new top is top + y - offset: 900 - 495 - 0 = 405, and the panel becomes 450 high.
    m->imSlide_MouseDown(1, 0, 0, 0);
    const Step steps[] = {
        {1, -495, 405, 450}, {1, -390, 405, 450}, // 15 would pass 20: nothing
        {1, -375, 30, 75},   {1, 2000, 885, 930}, // down beyond: bottom at 930
        {3, -300, 885, 930}, {0, -300, 885, 930}, // both buttons, or none: nothing
        {2, -300, 885, 930},
    };
    // The steps build on one another. A move too far up is dropped whole, not clamped: 405 - 390 =
    // 15 leaves the top at 405, while 405 - 375 = 30 is taken. A move too far down is clamped.
    for (const Step& s : steps) {
        m->imSlide_MouseMove(s.button, 0, 0, s.y);
        EXPECT_EQ(m->imSlide->Top(), s.top) << s.y;
        EXPECT_EQ(m->MainPan->Height(), s.panHeight) << s.y;
    }
    // Grabbed 15 twips lower, the bar stops with its bottom at 945.
    place(600);
    m->imSlide_MouseDown(1, 0, 0, 15);
    m->imSlide_MouseMove(1, 0, 0, 2000);
    // The lower limit shifts with the grab offset: 930 + 15 = 945, so the top ends at 900.
    EXPECT_EQ(m->imSlide->Top() + h, 945);
    // A right button down does not take a grab offset.
    m->imSlide_MouseDown(2, 0, 0, 30);
    // Still the 15 from the left press, not the 30 just passed in.
    EXPECT_EQ(m->slideGrabY, 15);
}

TEST_F(PaletteTest, StampChooserKeepsTheStampOnCancelAndOnABrokenFile)
{
    const QString oldStamp = app::StampFile = QStringLiteral("/old/stamp.ico");
    document::frmRis* doc = openDocument();
    // Starts from a known false so that the checks below can tell a cancel, which leaves it, from
    // a chosen file, which sets it.
    doc->ignoreMouse = false;
    // The filter index is shared state: it goes into the request, and an accepted dialog writes
    // the user's choice back, as the 4 at the end shows.
    CommonDialog::FilterIndex = 3;

    // The answer must be queued before the click, because the dialog is asked for and answered
    // while Click is still being handled.
    dialogs.cancelFile();
    emit m->btnStamp->Click();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    const dialogs::FileRequest& r = dialogs.fileRequests()[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.filter, Main::pictureOpenFilter());
    EXPECT_TRUE(r.filter.startsWith(QStringLiteral("Все поддерживаемые|*.bmp;*.jpg;")));
    EXPECT_EQ(r.filterIndex, 3);
    EXPECT_EQ(r.folder, workPlug::AppDir() + QStringLiteral("Stamps"));
    EXPECT_EQ(r.title, modLanguage::LngText(2, m->langSection));
    EXPECT_EQ(r.flags, 4100);
    EXPECT_EQ(app::StampFile, oldStamp);
    EXPECT_FALSE(doc->ignoreMouse);
    // The sound belongs to the press and not to the choice, so a cancelled dialog has still played
    // it once.
    EXPECT_EQ(clickSounds(), 1);

    // A file that is no picture: reported, the stamp and its path stay.
    home.write(QStringLiteral("broken.bmp"), "BMnothing");
    // A known red stamp is put in first, so a failed load that cleared or replaced the picture
    // would show at its corner pixel.
    QImage before(8, 8, QImage::Format_RGB32);
    before.fill(Qt::red);
    m->PicStamp().setPicture(before);
    dialogs.chooseFile(home.file(QStringLiteral("broken.bmp")), 2);
    emit m->btnStamp->Click();
    EXPECT_EQ(app::StampFile, oldStamp);
    // Set as soon as a file is chosen, even though the picture then fails to load.
    EXPECT_TRUE(doc->ignoreMouse);
    EXPECT_EQ(m->PicStamp().Picture().pixel(0, 0), before.pixel(0, 0));
    EXPECT_EQ(boxes.count(), 1u);

    // A good file becomes the stamp.
    QImage stamp(12, 10, QImage::Format_RGB32);
    stamp.fill(QColor(0, 0, 255));
    ASSERT_TRUE(stamp.save(home.file(QStringLiteral("good.bmp")), "BMP"));
    dialogs.chooseFile(home.file(QStringLiteral("good.bmp")), 4);
    emit m->btnStamp->Click();
    EXPECT_EQ(app::StampFile, home.file(QStringLiteral("good.bmp")));
    // 12 differs from the 8 of the red stamp, so this proves that the picture was replaced along
    // with the path.
    EXPECT_EQ(m->PicStamp().Picture().width(), 12);
    EXPECT_EQ(CommonDialog::FilterIndex, 4);
}

// The check for a document comes before both the sound and the dialog: only the message appears.
TEST_F(PaletteTest, FontButtonWithoutADocumentSaysSoAndPlaysNothing)
{
    emit m->Command1->Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, modLanguage::LngText(3, m->langSection));
    EXPECT_EQ(boxes.last().title, modLanguage::LngText(4, m->langSection));
    EXPECT_EQ(boxes.last().style, forms::vbInformation | forms::vbOKOnly);
    EXPECT_EQ(clickSounds(), 0);
    EXPECT_TRUE(dialogs.fontRequests().empty());
}

TEST_F(PaletteTest, AChosenFontGoesToThePictureAndItsColourBecomesThePrimary)
{
    document::frmRis* doc = openDocument();
    dialogs::FontSpec f;
    f.name = QStringLiteral("DejaVu Serif");
    f.size = 14;
    f.bold = true;
    f.underline = true;
    // The low byte is red, so this is red 128, green 0, blue 255; swapped channels would give
    // another value.
    f.colour = 0x00FF0080;
    f.charset = 204;
    dialogs.cancelFont();
    emit m->Command1->Click();
    EXPECT_EQ(clickSounds(), 1);
    // Black is the starting primary colour, so a cancelled dialog has not touched it.
    EXPECT_EQ(m->Clr1(), 0);

    dialogs.chooseFont(f);
    emit m->Command1->Click();
    ASSERT_EQ(dialogs.fontRequests().size(), 2u);
    EXPECT_NE(dialogs.fontRequests()[1].flags & 256, 0); // CF_EFFECTS: colour and effects
    const QFont got = doc->im().font();
    EXPECT_EQ(got.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(got.pointSize(), 14);
    EXPECT_TRUE(got.bold());
    EXPECT_FALSE(got.italic());
    EXPECT_TRUE(got.underline());
    EXPECT_EQ(m->Clr1(), 0x00FF0080);
    // The text field takes the font too, not just the picture.
    EXPECT_EQ(doc->txtPole().font().pointSize(), 14);
}

// ---- colours -------------------------------------------------------------------------------

TEST_F(PaletteTest, SwatchDialogsTakeTheChosenColourAndCancelKeepsIt)
{
    m->setClr1(0x112233);
    dialogs.chooseColor(0x0000FF);
    m->clr1_Click();
    EXPECT_EQ(m->Clr1(), 0x0000FF);
    EXPECT_EQ(m->shownR, 255); // the readout follows the primary colour
    dialogs.cancelColor();
    m->clr1_Click();
    EXPECT_EQ(m->Clr1(), 0x0000FF);
    dialogs.chooseColor(0x00FF00);
    m->clr2_Click();
    EXPECT_EQ(m->Clr2(), 0x00FF00);
    // Green would be 255 had the secondary colour reached the readout; 0 is left over from the red
    // primary.
    EXPECT_EQ(m->shownG, 0); // the secondary colour is not read out
    ASSERT_EQ(dialogs.colorRequests().size(), 3u);
    // The dialog opens on the swatch's colour of that moment, before the choice replaced it.
    EXPECT_EQ(dialogs.colorRequests()[0].initial, 0x112233u);
    EXPECT_NE(dialogs.colorRequests()[0].flags & 2, 0); // opens with the custom colours
}

TEST_F(PaletteTest, PickingFromThePaletteByButton)
{
    forms::PictureBox& p = *m->PicSelColor;
    // The coordinates in these tests are pixels fixed to this size; unlike the pen preview, this
    // box is not addressed in twips.
    ASSERT_EQ(p.innerWidth(), 56);
    ASSERT_EQ(p.innerHeight(), 115);
    // Read from the picture itself, so the test does not depend on the exact shade at that place.
    const vb::Long at = p.Point(28, 40);
    struct Case { int button; bool first, second; };
    // The button acts as a bit mask: 1 sets the primary, 2 the secondary, 3 both. 0 and 4 have
    // neither bit and pick nothing.
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {0, false, false}, {4, false, false}};
    for (const Case& c : cases) {
        m->setClr1(0x010101);
        m->setClr2(0x020202);
        m->pickColour(p, c.button, 28, 40);
        EXPECT_EQ(m->Clr1(), c.first ? at : 0x010101) << c.button;
        EXPECT_EQ(m->Clr2(), c.second ? at : 0x020202) << c.button;
    }
    // Outside the picture there is no colour: the swatches keep theirs.
    m->pickColour(p, 3, 80, 40);
    // x = 80 is beyond the width of 56 and y = -5 is above the top. The last case, button 4, left
    // both swatches at their reset values, which must still stand.
    m->pickColour(p, 3, 10, -5);
    EXPECT_EQ(m->Clr1(), 0x010101);
    EXPECT_EQ(m->Clr2(), 0x020202);
}

TEST_F(PaletteTest, DraggingDownTheMiddleColumnSweepsTheHues)
{
    forms::PictureBox& p = *m->PicSelColor;
    // The left edge is black and the right edge white on every row.
    EXPECT_EQ(p.Point(0, 50), 0);
    EXPECT_EQ(p.Point(55, 50), 0xFFFFFF);
    std::set<int> sextants;
    int lastHue = -1, turns = 0;
    p.onMouseDown(1, 0, 28, 0);
    for (int y = 0; y < 115; ++y) {
        p.onMouseMove(1, 0, 28, static_cast<float>(y));
        const vb::Long c = m->Clr1();
        const QColor q(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        // This also guards the hue: a grey has hue -1, and -1 / 60 is 0 in C++, which would pass
        // for the first sextant.
        ASSERT_GE(q.saturation(), 200) << y; // pure hues in the middle
        const int hue = q.hsvHue();
        sextants.insert(hue / 60);
        // Counts the falls in hue. A rising sweep falls once at most, where it wraps from near 359
        // to 0; a falling or jumping one would count many.
        if (lastHue >= 0 && hue < lastHue) ++turns;
        lastHue = hue;
    }
    EXPECT_EQ(sextants.size(), 6u);
    EXPECT_LE(turns, 1); // one run from red round to red
}

TEST_F(PaletteTest, TheReadoutPrintsEachChannelInItsOwnColour)
{
    // QImage keeps red in the high byte, the reverse of the window's colour values. The mask drops
    // alpha, and only exact matches count, so blended edge pixels are left out.
    auto count = [&](uint32_t colour) {
        int n = 0;
        const QImage img = m->prntClr->Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == colour) ++n;
        return n;
    };
    m->PrintColorsVal(0xFFFFFF);
    EXPECT_EQ(m->shownR, 255);
    EXPECT_EQ(m->shownG, 255);
    EXPECT_EQ(m->shownB, 255);
    EXPECT_GT(count(0xFF0000), 0); // QImage's red, green, blue
    EXPECT_GT(count(0x00FF00), 0);
    EXPECT_GT(count(0x0000FF), 0);

    m->PrintColorsVal(0x00FF0000); // blue only: red and green digits are black on black
    EXPECT_EQ(m->shownR, 0);
    EXPECT_EQ(m->shownB, 255);
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_GT(count(0x0000FF), 0);

    // The same colour again, and negative values, leave the readout alone.
    m->prntClr->Line(0, 0, 3, 3, 0xFFFFFF, true, true);
    // The white square just drawn is a marker. A redraw clears what was there, so if any of these
    // three calls printed again, the white count would drop to 0.
    m->PrintColorsVal(0x00FF0000);
    m->PrintColorsVal(-1);
    m->PrintColorsVal(vb::Long(0x80000005));
    EXPECT_GT(count(0xFFFFFF), 0);
    // The refused negative values must not be remembered either, or the next real colour would be
    // compared with the wrong one.
    EXPECT_EQ(m->lastShownColor, 0x00FF0000);
}

TEST_F(PaletteTest, SwatchesAreTheDistinctNonBlackSystemColours)
{
    struct Case { int distinct; int expectedSwatches; int height; };
    const Case cases[] = {{13, 13, 100}, {12, 12, 80}, {4, 4, 40}, {25, 15, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distinct);
        m.reset();
        gdi::SysColorTable t{};
        // Distinct colours at the even indices, with black and a repeat between them.
        int made = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            // Gives t[0] = 0x0A0B00, t[1] = black, t[2] = 0x0A1600, t[3] = t[0] again, t[4] =
            // 0x0A2100. Once enough are made, the remaining even places repeat t[0] too.
            if (i % 2 == 0 && made < c.distinct) t[i] = COLORREF(0x0A0000 + 0x000B00 * ++made);
            else if (i % 4 == 1) t[i] = 0;
            else t[i] = t[0];
        }
        // Indices past the table give 0 (black): 16 distinct colours at most here.
        gdi::setSysColors(t);
        // Built only after the table is installed, so no swatch of the former case is left over.
        m = std::make_unique<Main>();
        m->drawSysSwatches();
        const int expected = std::min(c.expectedSwatches, made);
        EXPECT_EQ(m->sysFoundCount, expected);
        // Three swatches to a row of 20 pixels, rounded up: 13 gives 15 / 3 = 5 rows and 100, 4
        // gives 2 rows and 40.
        EXPECT_EQ(m->SysClr->Height(), ((expected + 2) / 3) * 20);
        // The first swatch is the first colour; the strip right of the grid is black.
        EXPECT_EQ(m->SysClr->Point(10, 10), vb::Long(t[0]));
        // x = 10, 30 and 50 fall in the first three cells. They hold t[0], t[2] and t[4], since
        // the black and the repeat between them are skipped.
        EXPECT_EQ(m->SysClr->Point(30, 10), vb::Long(t[2]));
        // Picking in the grid takes the swatch's colour.
        m->pickColour(*m->SysClr, 1, 50, 10);
        EXPECT_EQ(m->Clr1(), vb::Long(t[4]));
    }
}

TEST_F(PaletteTest, ALargerGridStopsAfterTheFifteenthSwatch)
{
    gdi::SysColorTable t{};
    // All entries differ and none is black: t[0] is 0x000107, t[1] is 0x000207. Nothing is
    // skipped, so only the limit can end the list.
    for (size_t i = 0; i < t.size(); ++i) t[i] = COLORREF(0x000100 * (i + 1) + 7);
    gdi::setSysColors(t);
    m = std::make_unique<Main>();
    m->SysClr->setHeight(400); // room for 20 rows
    m->drawSysSwatches();
    EXPECT_EQ(m->sysFoundCount, 15);
    EXPECT_EQ(m->SysClr->Height(), 100);
    EXPECT_EQ(m->sysFound[0], 0);
    // The list counts from 1: slot 0 stays 0 and slot 15 holds the fifteenth colour, t[14].
    EXPECT_EQ(m->sysFound[15], vb::Long(t[14]));
}

TEST_F(PaletteTest, GetClrShiftsTheBrightnessOfAllChannelsAlike)
{
    forms::PictureBox& box = *m->obrBG;
    box.setBackColor(0xFFFFFF);
    box.Line(0, 1, 10, 1, 0x000000);
    box.Line(0, 2, 10, 2, 0x804020);
    struct Case { int y; float rnd; vb::Long expected; };
    // The shift is rnd * 8 - 4, one draw for all three channels: 0.25 gives -2, so 0x804020
    // becomes 0x7E3E1E. 0.5625 and 0.6875 are exact in binary, so 0.5 and 1.5 are true ties for
    // the rounding.
    const Case cases[] = {
        {0, 0.0f, 0xFBFBFB},   // white - 4
        {0, 0.999f, 0xFFFFFF}, // white + 3.99, clamped
        {1, 0.0f, 0x000000},   // black - 4, clamped
        {1, 0.999f, 0x040404}, // black + 3.99 rounds to 4
        {1, 0.5625f, 0x000000}, // + 0.5 rounds to the even 0
        {1, 0.6875f, 0x020202}, // + 1.5 rounds to the even 2
        {2, 0.25f, 0x7E3E1E},  // each channel - 2
    };
    for (const Case& c : cases) {
        FixedRandom rnd(c.rnd);
        vb::setRandomSource(&rnd);
        const vb::Long got = m->getClr(box.hDC(), 5, vb::Integer(c.y));
        // The source is a local of this pass, so it must be unhooked before the pass ends and
        // leaves the pointer dangling.
        vb::setRandomSource(nullptr);
        EXPECT_EQ(got, c.expected) << c.y << " " << c.rnd;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PaletteTest, SwappingTwiceGivesBothColoursBackInTheirPlaces)
{
    m->setClr1(0x0000FF);
    m->setClr2(0x00FF00);
    // The colours must change places while the swatches themselves stay where they are.
    const QRect p1 = m->clr1->geometry(), p2 = m->clr2->geometry();
    m->men_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(m->Clr1(), 0x00FF00);
    EXPECT_EQ(m->Clr2(), 0x0000FF);
    EXPECT_EQ(m->clr1->geometry(), p1);
    EXPECT_EQ(m->clr2->geometry(), p2);
    // The second swap goes through the connected handler and with the right button, so the wiring
    // is checked too and either button swaps.
    m->men->onMouseUp(2, 0, 0, 0);
    EXPECT_EQ(m->Clr1(), 0x0000FF);
    EXPECT_EQ(m->Clr2(), 0x00FF00);
    EXPECT_EQ(m->clr1->geometry(), p1);
    EXPECT_EQ(m->clr2->geometry(), p2);
}
