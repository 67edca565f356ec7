// The status line on the offscreen platform: the hint of every control under the pointer, the
// toolbars' button hints, the screen colour over the palette, the position and colour over the
// active picture, the drag's text, an inactive document, and a screen read that fails. The
// pointer is placed with QCursor::setPos; the screen is a fake one of one colour.
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeScreenSource.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>

using testing_support::FakeScreenSource;
using testing_support::FakeTimers;

namespace {

// A COLORREF holds red in its lowest byte, so this is 12, 34, 56 as red, green and blue. The three
// values differ, which makes a swapped channel visible in the hints.
constexpr COLORREF kScreen = 12 | (34 << 8) | (56 << 16);

// Runs the main window on fake timers and a fake screen of one colour. A test places the pointer,
// advances the clock by one tick and reads the status text, so nothing depends on real time or on
// what a display shows.
class StatusLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DISPLAY");
        sound::setOutput(sound::Output::Silent);
        const QString build = testing_support::buildProgramFolder();
        // A failed assertion here leaves m null, which TearDown allows for.
        ASSERT_FALSE(build.isEmpty()) << "GRABBO_BUILD_DIR is not set";
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        m = std::make_unique<Main>();
        // Replaced by a function that does nothing, so the window cannot end the test process
        // through it.
        m->endProgram = [] {};
        ASSERT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
        // Room for two documents side by side on the offscreen screen.
        m->move(0, 0);
        m->resize(790, 590);
        // Lets the move and resize take effect before tests turn widget points into screen
        // positions.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (m) testing_support::unloadDocuments(*m);
        m.reset();
        // Objects released with deleteLater are freed only when their event is delivered; no event
        // loop runs between tests, so it is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The start of a drag is kept in globals, which would otherwise carry over into the next
        // test.
        document::lastX = 0;
        document::lastY = 0;
    }

    QString text(int n) const { return modLanguage::LngText(n, m->langSection); }
    // The pointer at a point of a widget, then one tick of the status timer.
    QString over(const QWidget* w, QPoint at)
    {
        // QCursor works in screen coordinates, hence the mapping from the widget's own.
        QCursor::setPos(w->mapToGlobal(at));
        // 15 ms is one period of the status timer: the text is worked out on the tick, not by the
        // pointer's move.
        timers.advance(15);
        return m->inf->text();
    }
    QString overCentre(const QWidget* w) { return over(w, w->rect().center()); }
    // A point of the widget that none of its shown children covers.
    static QPoint bare(const QWidget* w)
    {
        // Scans row by row from the top left, keeping two pixels off the edges. childAt ignores
        // hidden children, so the answer depends on which controls the selected tool shows.
        for (int y = 2; y < w->height() - 2; ++y)
            for (int x = 2; x < w->width() - 2; ++x)
                if (!w->childAt(x, y)) return QPoint(x, y);
        ADD_FAILURE() << "no bare point in " << w->objectName().toStdString();
        return {};
    }
    void select(QToolButton* tool) { tool->click(); }
    document::frmRis* newDocument(int w, int h, QRgb colour)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        // Auto-size makes tempPic take exactly the picture's size before the document is made from
        // it; it is switched off again afterwards.
        m->tempPic().setAutoSize(true);
        m->tempPic().setPicture(img);
        m->tempPic().setAutoSize(false);
        document::frmRis* d = document::frmRis::NewDocFromTemp(*m);
        d->Show();
        // The document sits inside an MDI sub-window, its parent widget, and that is what the area
        // can activate.
        m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
        QApplication::processEvents();
        return d;
    }
    QRgb shapeColour() const
    {
        // Renders the widget itself rather than reading the screen, which here is a fake of one
        // colour. The middle pixel avoids the outline, and the mask drops alpha.
        const QImage g = m->ShapePicSelColor->grab().toImage();
        return g.pixel(g.width() / 2, g.height() / 2) & 0xFFFFFF;
    }
    std::tuple<int, int, int> readout() const { return {m->shownR, m->shownG, m->shownB}; }

    FakeTimers timers;
    testing_support::TempHome home;
    testing_support::TempRegistry reg;
    testing_support::FakeMsgBox boxes;
    FakeScreenSource screen{1024, 768, kScreen};
    // Declared after the fakes, so it is made after them and destroyed before them; the window
    // never outlives the timers or the screen it uses.
    std::unique_ptr<Main> m;
};

} // namespace

TEST_F(StatusLine, EachControlGivesItsHint)
{
    const QString unchanged = QStringLiteral("(as it was)");
    struct Case {
        const char* what;
        // Some controls show only with their own tool, for example btnStamp with the stamp, so the
        // tool is chosen before the widget is looked at.
        std::function<QToolButton*()> tool;  // the tool selected first
        std::function<const QWidget*()> widget;
        std::function<QPoint()> at;          // empty: the widget's centre
        std::function<QString()> expected;
        std::function<void()> prepare = {}; // just before the tick that is looked at
    };
    // These helpers return functions, not values: the table is built once, while texts, widgets
    // and points are looked up when their case runs and the right tool is selected.
    auto T = [this](int n) { return [this, n] { return text(n); }; };
    auto tool = [this](QToolButton* Main::*b) { return [this, b] { return (*m).*b; }; };
    // The member is a template parameter because the controls have different classes; each comes
    // back as a plain QWidget.
    auto w = [this](auto member) { return [this, member]() -> const QWidget* { return (*m).*member; }; };
    // Found late on purpose, since a point that is free with one tool may be covered by a control
    // of another.
    auto bareOf = [this](auto member) { return [this, member] { return bare((*m).*member); }; };
    const auto pencil = tool(&Main::iPenc);
    // Tool hints are text 14 followed by the tool's name, toolbar hints text 15 followed by the
    // bar's. Slots count from 0 but button texts from 1, so the sixth button is slotRect(5) with
    // TextN(6).
    const Case cases[] = {
        {"the tool panel", pencil, w(&Main::instrumenty), bareOf(&Main::instrumenty), T(17)},
        {"the colour panel", pencil, w(&Main::addit), bareOf(&Main::addit), T(18)},
        {"the ellipse", pencil, w(&Main::iCirc), {}, [] { return QStringLiteral("Инструмент: Эллипс"); }},
        {"the fill", pencil, w(&Main::iFlood), {}, [this] { return text(14) + text(20); }},
        {"the eraser", pencil, w(&Main::iLastik), {}, [this] { return text(14) + text(21); }},
        {"the line", pencil, w(&Main::iLine), {}, [this] { return text(14) + text(22); }},
        {"the pencil", pencil, w(&Main::iPenc), {}, [this] { return text(14) + text(23); }},
        {"the pipette", pencil, w(&Main::iPipetka), {}, [this] { return text(14) + text(24); }},
        {"the rectangle", pencil, w(&Main::iRamka), {}, [this] { return text(14) + text(25); }},
        {"the smudge", pencil, w(&Main::iRazm), {}, [this] { return text(14) + text(26); }},
        {"the selection", pencil, w(&Main::iSel), {}, [this] { return text(14) + text(27); }},
        {"the text", pencil, w(&Main::iText), {}, [this] { return text(14) + text(28); }},
        {"the spray", pencil, w(&Main::iBrizg), {}, [this] { return text(14) + text(29); }},
        {"the stamp", pencil, w(&Main::iStamp), {}, [this] { return text(14) + text(30); }},
        {"the colour frame", pencil, w(&Main::cveta), bareOf(&Main::cveta), T(31)},
        {"the primary colour", pencil, w(&Main::clr1), {}, T(32)},
        {"the secondary colour", pencil, w(&Main::clr2), {}, T(33)},
        {"the pen-width preview", pencil, w(&Main::iWidth), {}, T(34)},
        {"the pen-width bar", pencil, w(&Main::CSize), {}, T(34)},
        {"the pen-width box", pencil, w(&Main::perorazmer), bareOf(&Main::perorazmer), T(34)},
        {"the pen-width number", pencil, w(&Main::labPero), {}, T(34)},
        {"the plus sign", pencil, w(&Main::Label1), {}, T(34)},
        {"the stamp button", tool(&Main::iStamp), w(&Main::btnStamp), {}, T(35)},
        {"the font button", tool(&Main::iText), w(&Main::Command1), {}, T(36)},
        {"the fill box", tool(&Main::iCirc), w(&Main::iZalivka), {}, T(37)},
        {"the density bar with the spray", tool(&Main::iBrizg), w(&Main::sbKolvoToch), {}, T(38)},
        {"the opacity bar with the stamp", tool(&Main::iStamp), w(&Main::sbKolvoToch), {}, T(39)},
        {"the bar with neither", [this] {
             // The bar is not meant for the pencil, so it is shown by force after the pencil is
             // selected. The pencil is returned already checked, so the loop does not click it
             // again and the bar stays visible.
             m->iPenc->click();
             m->sbKolvoToch->show();
             return m->iPenc;
         }, w(&Main::sbKolvoToch), {}, [&] { return unchanged; }, [&] { m->inf->setText(unchanged); }},
        {"the spray area", tool(&Main::iBrizg), w(&Main::sbPlosh), {}, T(40)},
        {"the readout", pencil, w(&Main::prntClr), {}, T(41)},
        {"the swap button", pencil, w(&Main::men), {}, T(42)},
        {"the colour shape", pencil, w(&Main::ShapePicSelColor), {}, T(18), [this] { m->ShapePicSelColor->show(); }},
        {"the status strip", pencil, w(&Main::Shpora), bareOf(&Main::Shpora), T(47)},
        {"the status text", pencil, w(&Main::inf), [] { return QPoint(2, 2); }, T(47)},
        {"the delay box", pencil, w(&Main::txtTime), {}, T(48)},
        {"the delay box's field", pencil, [this]() -> const QWidget* { return m->txtTime->Te(); }, {}, T(48)},
        {"TBFile's third button", pencil, w(&Main::TBFile), [this] { return m->TBFile->slotRect(2).center(); },
         [] { return QStringLiteral("Сохранить"); }},
        {"TBFile's empty end", pencil, w(&Main::TBFile), [this] { return QPoint(m->TBFile->glyphX() - 3, 14); },
         [] { return QStringLiteral("Панель инструментов: Файл"); }},
        {"TBEdit's first button", pencil, w(&Main::TBEdit), [this] { return m->TBEdit->slotRect(0).center(); },
         [this] { return m->TBEdit->TextN(1); }},
        {"TBEdit's grip", pencil, w(&Main::TBEdit), [] { return QPoint(5, 14); }, [this] { return text(15) + text(50); }},
        {"TBZadergka beside the delay box", pencil, w(&Main::TBZadergka), [] { return QPoint(8, 2); },
         [] { return QStringLiteral("Панель инструментов: Задержка"); }},
        {"TBCapture's sixth button", pencil, w(&Main::TBCapture), [this] { return m->TBCapture->slotRect(5).center(); },
         [this] { return m->TBCapture->TextN(6); }},
        {"TBCapture's grip", pencil, w(&Main::TBCapture), [] { return QPoint(5, 14); },
         [this] { return text(15) + text(52); }},
        {"TBPicture's tenth button", pencil, w(&Main::TBPicture), [this] { return m->TBPicture->slotRect(9).center(); },
         [this] { return m->TBPicture->TextN(10); }},
        {"TBPicture's grip", pencil, w(&Main::TBPicture), [] { return QPoint(5, 14); },
         [this] { return text(15) + text(53); }},
        {"the document area without a document", pencil, [this]() -> const QWidget* { return m->mdi; },
         [] { return QPoint(40, 40); }, [] { return QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QToolButton* t = c.tool();
        if (!t->isChecked()) t->click();
        const QWidget* widget = c.widget();
        // Needed once here, because a control such as ShapePicSelColor must be visible for the
        // check below and for its position to count.
        if (c.prepare) c.prepare();
        ASSERT_TRUE(widget->isVisible());
        const QPoint at = c.at ? c.at() : widget->rect().center();
        QCursor::setPos(widget->mapToGlobal(at));
        // The owner-drawn buttons see the pointer by their own hover poll; then one tick of
        // the status line is looked at.
        timers.advance(300);
        // A marker that no hint equals, so a text left from the ticks before cannot pass as the
        // answer of the next one.
        m->inf->setText(QStringLiteral("(before)"));
        // The 300 ms above are twenty ticks of 15 ms, which may hide the control again or change
        // the text, so the preparation is repeated right before the tick that counts. For the bar
        // with neither tool it also replaces the marker by the text that must survive.
        if (c.prepare) c.prepare();
        timers.advance(15);
        EXPECT_EQ(m->inf->text(), c.expected());
    }
}

TEST_F(StatusLine, OverThePaletteTheScreenColourThenBackToThePrimary)
{
    // The primary colour as a COLORREF: red 200 in the low byte, then green 100 and blue 50. It
    // differs from the screen's colour in each channel, so the readout shows which of the two it
    // follows.
    m->setClr1(200 | (100 << 8) | (50 << 16));
    over(m->instrumenty, bare(m->instrumenty));
    EXPECT_EQ(readout(), std::make_tuple(200, 100, 50));

    for (const QWidget* picker : {static_cast<QWidget*>(m->PicSelColor), static_cast<QWidget*>(m->SysClr)}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        EXPECT_EQ(overCentre(picker), QStringLiteral("Цвет под курсором (12, 34, 56)"));
        // The raw colour is kept as well as the text: 12 + 34 * 256 + 56 * 65536 = 3678732.
        EXPECT_EQ(app::ColorUnderMouse, vb::Long(kScreen));
        EXPECT_TRUE(m->ShapePicSelColor->isVisible());
        EXPECT_EQ(shapeColour(), qRgb(12, 34, 56) & 0xFFFFFF);
        EXPECT_EQ(readout(), std::make_tuple(12, 34, 56));

        // Leaving the palette undoes all three effects in a single tick: the text, the colour
        // shape and the readout.
        EXPECT_EQ(over(m->instrumenty, bare(m->instrumenty)), text(17));
        EXPECT_FALSE(m->ShapePicSelColor->isVisible());
        EXPECT_EQ(readout(), std::make_tuple(200, 100, 50));
    }
    // After a colour change the readout follows within a tick.
    m->setClr1(1 | (2 << 8) | (3 << 16));
    timers.advance(15);
    EXPECT_EQ(readout(), std::make_tuple(1, 2, 3));
}

TEST_F(StatusLine, OverThePictureThePositionAndTheScreenColour)
{
    // Larger than its window can show, so that the scroll bars appear, and white, so that the
    // expected 12, 34, 56 can only come from the screen source and not from the picture's pixels.
    document::frmRis* d = newDocument(600, 500, qRgb(255, 255, 255));
    ASSERT_TRUE(d->Hs().isVisible());
    d->Hs().setValue(3);
    d->Vs().setValue(4);
    forms::PictureBox& im = d->im();
    // Scrolling by 3 moves the picture box to x = -3. The point (7, 9) is then seen at (4, 5) in
    // the view, yet the hint must give the picture's own 7 and 9.
    ASSERT_EQ(im.x(), -3);
    EXPECT_EQ(over(&im, QPoint(7, 9)), QStringLiteral("Позиция (7, 9). Цвет (12, 34, 56)"));
    EXPECT_TRUE(m->ShapePicSelColor->isVisible());
    EXPECT_EQ(shapeColour(), qRgb(12, 34, 56) & 0xFFFFFF);
    EXPECT_EQ(readout(), std::make_tuple(12, 34, 56));

    // The frame around the picture, and the document area beside the window: nothing.
    d->Hs().setValue(0);
    d->Vs().setValue(0);
    // Made small so that the bottom right corner of the document area is clear of the window.
    d->parentWidget()->resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(over(m->mdi, QPoint(m->mdi->width() - 20, m->mdi->height() - 20)), QString());
    EXPECT_FALSE(m->ShapePicSelColor->isVisible());
}

TEST_F(StatusLine, DuringADragTheCursorAndTheStart)
{
    document::frmRis* d = newDocument(120, 100, qRgb(255, 255, 255));
    m->setClr1(7 | (8 << 8) | (9 << 16));
    // While this is set, the line gives the drag's coordinates instead of the position and colour.
    d->PleaseNoShoColor = true;
    // The start is read from these globals, so setting them stands in for a button press at (10,
    // 20).
    document::lastX = 10;
    document::lastY = 20;
    const QString withStart = QStringLiteral("Курсор (50; 60), начало (10; 20)");
    const QString without = QStringLiteral("Курсор (50; 60).");
    // Tools that draw from a start to an end point name both; those that work along the pointer's
    // path, and the text tool, give the cursor alone.
    const std::pair<QToolButton* Main::*, const QString*> tools[] = {
        {&Main::iLine, &withStart},  {&Main::iCirc, &withStart},   {&Main::iRamka, &withStart},
        {&Main::iSel, &withStart},   {&Main::iPenc, &without},     {&Main::iLastik, &without},
        {&Main::iBrizg, &without},   {&Main::iRazm, &without},     {&Main::iText, &without},
    };
    for (const auto& [tool, want] : tools) {
        SCOPED_TRACE(((*m).*tool)->objectName().toStdString());
        ((*m).*tool)->click();
        // Shown beforehand, so that the check below proves the tick hides it.
        m->ShapePicSelColor->show();
        EXPECT_EQ(over(&d->im(), QPoint(50, 60)), *want);
        EXPECT_FALSE(m->ShapePicSelColor->isVisible());
        // During a drag the readout keeps the primary colour 7, 8, 9, although the pointer is over
        // the picture.
        EXPECT_EQ(readout(), std::make_tuple(7, 8, 9));
    }
}

TEST_F(StatusLine, OnlyTheActiveDocumentsPictureCounts)
{
    document::frmRis* first = newDocument(100, 80, qRgb(255, 255, 255));
    first->parentWidget()->move(0, 0);
    document::frmRis* second = newDocument(100, 80, qRgb(255, 255, 255));
    // Moved well away from the first, whose picture would otherwise be covered at the point tried
    // below.
    second->parentWidget()->move(340, 200);
    QApplication::processEvents();
    ASSERT_EQ(m->ActiveDocument(), second);
    EXPECT_EQ(over(&second->im(), QPoint(5, 6)), QStringLiteral("Позиция (5, 6). Цвет (12, 34, 56)"));
    // The same point as above, now over the inactive document: the text is emptied, not left at
    // the previous position.
    EXPECT_EQ(over(&first->im(), QPoint(5, 6)), QString());
    EXPECT_FALSE(m->ShapePicSelColor->isVisible());
}

TEST_F(StatusLine, AFailingReadKeepsTheTextAndRenewsTheContext)
{
    EXPECT_EQ(overCentre(m->iCirc), QStringLiteral("Инструмент: Эллипс"));
    // Kept to see afterwards both that the window has a different context and that this one is
    // gone.
    const HDC before = m->desktopDC;
    screen.fail = true;
    // The pointer is on the line tool, but the text is still the ellipse's: a tick whose colour
    // read fails stops before it chooses a hint.
    EXPECT_EQ(overCentre(m->iLine), QStringLiteral("Инструмент: Эллипс"));
    // GetPixel reports failure as CLR_INVALID, 0xFFFFFFFF, which is -1 in a signed 32-bit number.
    EXPECT_EQ(app::ColorUnderMouse, -1);
    EXPECT_NE(m->desktopDC, before);
    EXPECT_EQ(GetPixel(before, 0, 0), CLR_INVALID) << "the old context was released";
    // The new context reads the screen again.
    screen.fail = false;
    // One tick is enough to recover, because the failing tick had already put a new context in
    // place.
    EXPECT_EQ(overCentre(m->iLine), text(14) + text(22));
    EXPECT_EQ(app::ColorUnderMouse, vb::Long(kScreen));
}
