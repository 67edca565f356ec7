// The text tool of a document against a fake main window and a hand-driven clock, with Qt key
// events on its box: the box's size, printing at the box's place, an empty text, the colour,
// the key preview, Ctrl+Enter, the replay of the text record and where the printed text lands.
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/DrawingFixture.h"
#include "tests/support/FakeTimers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using document::frmRisProbe;
using document::Tool;
using testing_support::colourAt;
using testing_support::differingPixels;
using testing_support::filled;
using testing_support::Pointer;

namespace {

// Colours in these tests are written 0xBBGGRR, so 0x0000FF is red; white reads the same from
// either end.
constexpr uint32_t kWhite = 0xFFFFFF;

// The bounding box of the pixels darker than mid grey.
QRect darkPixels(const QImage& img)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so an image
    // without dark pixels returns an empty rectangle.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // The limit is on the sum of the channels, 384: a grey of 127 gives 381 and counts, a
            // grey of 128 gives 384 and does not.
            if (qRed(p) + qGreen(p) + qBlue(p) < 3 * 128) r |= QRect(x, y, 1, 1);
        }
    return r;
}

class TextTool : public testing_support::DrawingTest {
protected:
    // Black on white is what darkPixels() relies on to find the text.
    void SetUp() override
    {
        DrawingTest::SetUp();
        host.clr1 = 0x000000;
        host.clr2 = kWhite;
    }
    QPlainTextEdit& box() { return doc->txtPole(); }
    // A white picture with the given font on `im`, as the font button leaves it.
    void openWithFont(const QFont& f, int w = 200, int h = 120)
    {
        open(filled(w, h, kWhite));
        im().setFont(f);
        // Setting the font changes no text, so the change handler is called by hand; it is what
        // gives the box the new font and size.
        doc->txtPole_Change();
    }
    static QFont font(int size = 14)
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(size);
        return f;
    }
    void clickText(QPointF at)
    {
        use(Tool::iText);
        Pointer(im()).click(Qt::LeftButton, at);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {})
    {
        // sendEvent delivers at once and leaves ownership here, so a stack event is enough, the
        // box needs no focus, and its state can be checked as soon as this returns.
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(&box(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(&box(), &release);
    }
    void type(const QString& s)
    {
        // The key code is 0 because the box inserts the event's text, not its key code.
        for (QChar c : s) key(0, Qt::NoModifier, QString(c));
    }
    void enter(Qt::KeyboardModifiers m = Qt::NoModifier) { key(Qt::Key_Return, m, QStringLiteral("\r")); }
    // Time passes only through advance(), so a test decides whether a timer tick falls between two
    // steps.
    testing_support::FakeTimers clock;
};

} // namespace

TEST_F(TextTool, TheBoxIsItsTextPlusTenEachWay)
{
    openWithFont(font(14));
    clickText(QPointF(20, 15));
    ASSERT_TRUE(box().isVisible());
    EXPECT_EQ(box().pos(), QPoint(20, 15));
    type(QStringLiteral("Word"));
    EXPECT_EQ(box().toPlainText(), QStringLiteral("Word"));
    const forms::Canvas& c = im().canvas();
    EXPECT_EQ(box().size(), QSize(int(c.TextWidth(QStringLiteral("Word"))) + 10, int(c.TextHeight(QStringLiteral("Word"))) + 10));
    // Guards the size check above, which would also hold if the measured width were zero.
    EXPECT_GT(c.TextWidth(QStringLiteral("Word")), 20);
    // Three lines: the widest by the sum of their heights.
    key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    type(QStringLiteral("a much longer line"));
    key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    type(QStringLiteral("x"));
    // The event carries a carriage return, but the box's text must hold a line feed.
    EXPECT_EQ(box().toPlainText(), QStringLiteral("Word\na much longer line\nx"));
    EXPECT_TRUE(box().isVisible()) << "Ctrl+Enter prints nothing";
    EXPECT_EQ(box().size(), QSize(int(c.TextWidth(QStringLiteral("a much longer line"))) + 10,
                                  int(3 * c.TextHeight(QStringLiteral("x"))) + 10));
    // The position is counted over the whole text with its line breaks: 4 + 1 + 18 + 1 + 1 = 25,
    // the end of the third line.
    EXPECT_EQ(box().textCursor().position(), box().toPlainText().size()) << "the caret stays where it was";
    // A new font on the picture: the box follows it.
    openWithFont(font(30));
    clickText(QPointF(5, 5));
    type(QStringLiteral("Word"));
    EXPECT_EQ(box().height(), int(im().canvas().TextHeight(QStringLiteral("Word"))) + 10);
    EXPECT_EQ(box().font().pointSize(), 30);
}

TEST_F(TextTool, LinesPrintAtTheBoxPlusTwoOneLineHeightApart)
{
    openWithFont(font(12));
    // The probe keeps a reference to the document it is given, so it is made after the document
    // has been opened.
    frmRisProbe probe(*doc);
    clickText(QPointF(30, 20));
    type(QStringLiteral("one"));
    key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    type(QStringLiteral("Two 2"));
    key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    type(QStringLiteral("thrEE"));
    enter();
    EXPECT_FALSE(box().isVisible());
    EXPECT_TRUE(box().toPlainText().isEmpty());
    EXPECT_EQ(probe.lastOp(), 5);
    // The box stands at (30, 20) and the record holds the print position, two pixels further each
    // way: (32, 22).
    EXPECT_EQ(probe.opX1(), 32);
    EXPECT_EQ(probe.opY1(), 22);
    EXPECT_EQ(doc->txtPole().toPlainText(), QString());

    // The same lines printed one by one, each at its own place, on a box of the same font.
    forms::PictureBox ref;
    ref.setScaleMode(forms::vbPixels);
    ref.setBorderStyle(0);
    ref.setAutoRedraw(true);
    ref.setBackColor(kWhite);
    ref.setInnerSize(200, 120);
    ref.setFont(font(12));
    ref.setForeColor(0);
    // Read after the font is set, since the height depends on it.
    const int line = int(ref.canvas().TextHeight(QStringLiteral("x")));
    const QString lines[] = {QStringLiteral("one"), QStringLiteral("Two 2"), QStringLiteral("thrEE")};
    for (int i = 0; i < 3; ++i) {
        // Both coordinates are set before each Print, so a line's place does not depend on where
        // the previous Print left them.
        ref.setCurrentX(32);
        ref.setCurrentY(22 + i * line);
        ref.Print(lines[i]);
    }
    EXPECT_EQ(differingPixels(picture(), ref.Image()), 0);
    // Two blank pictures would also be equal; dark pixels spanning more than two line heights show
    // that the third line was printed too.
    EXPECT_GT(darkPixels(picture()).height(), 2 * line);
    EXPECT_TRUE(doc->CANU);

    // Undo takes the text back.
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), filled(200, 120, kWhite)), 0);
}

TEST_F(TextTool, EnterInAnEmptyBoxRecordsATextAndPrintsNothing)
{
    openWithFont(font());
    frmRisProbe probe(*doc);
    clickText(QPointF(10, 10));
    EXPECT_FALSE(doc->bIsEdit);
    // Shift does not turn Enter into a line break; here it ends the text just as a plain Enter
    // does.
    enter(Qt::ShiftModifier);
    // The checkpoint and the record are made even without text, so the document counts as modified
    // and can be undone although no pixel changes.
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_TRUE(doc->CANU);
    EXPECT_EQ(probe.lastOp(), 5);
    EXPECT_EQ(probe.opX1(), 12);
    EXPECT_EQ(differingPixels(picture(), filled(200, 120, kWhite)), 0);
    EXPECT_FALSE(box().isVisible());
}

TEST_F(TextTool, TheColourFollowsThePrimaryColourAndThePrintTakesItAtEnter)
{
    openWithFont(font(20));
    clickText(QPointF(10, 10));
    type(QStringLiteral("HH"));
    host.clr1 = 0x0000FF; // red
    clock.advance(300);
    EXPECT_EQ(box().palette().color(QPalette::Text), QColor(255, 0, 0));
    // The clock is not advanced again, so the box is still red; green in the print proves that the
    // colour is read at Enter and not taken from the box.
    host.clr1 = 0x00FF00; // green, after the last tick
    enter();
    const QImage img = picture();
    int green = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Only exact matches count. Blended pixels at the edges of the letters match neither
            // colour, hence the modest threshold.
            if (colourAt(img, x, y) == 0x00FF00) ++green;
            if (colourAt(img, x, y) == 0x0000FF) ++red;
        }
    EXPECT_GT(green, 20);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(im().ForeColor(), 0x00FF00u);
}

TEST_F(TextTool, ZeptoTypedIntoTheShownBoxShowsNoJoke)
{
    openWithFont(font());
    clickText(QPointF(10, 10));
    type(QStringLiteral("zepto"));
    EXPECT_EQ(box().toPlainText(), QStringLiteral("zepto"));
    EXPECT_TRUE(host.captions.empty());
    // Hidden, the same letters to the window show one.
    box().hide();
    doc->setFocus();
    for (QChar ch : QStringLiteral("zepto")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(doc, &press);
    }
    // Five letters give one caption: it comes for the whole word, not for each letter.
    EXPECT_EQ(host.captions.size(), 1u);
}

TEST_F(TextTool, AClickOnTheBoxKeepsItOnlyWithTheTextTool)
{
    openWithFont(font());
    clickText(QPointF(10, 10));
    type(QStringLiteral("ab"));
    // The viewport is the widget inside a QPlainTextEdit that receives its mouse events.
    Pointer(*box().viewport()).click(Qt::LeftButton, QPointF(3, 3));
    EXPECT_TRUE(box().isVisible());
    host.tool = Tool::iPenc;
    Pointer(*box().viewport()).click(Qt::LeftButton, QPointF(3, 3));
    EXPECT_FALSE(box().isVisible());
    EXPECT_EQ(box().toPlainText(), QStringLiteral("ab")) << "the text stays for the next time";
    EXPECT_EQ(differingPixels(picture(), filled(200, 120, kWhite)), 0);
}

TEST_F(TextTool, TheReplayOfATextUsesTheFontItWasPrintedIn)
{
    openWithFont(font(16));
    clickText(QPointF(15, 12));
    type(QStringLiteral("Abc"));
    key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    type(QStringLiteral("de fg"));
    enter();
    const QImage printed = picture();
    // The print leaves its font on `tmp`, where the later replay finds it.
    EXPECT_EQ(doc->tmp().font().pointSize(), 16);
    // A new font for the next text, then a change: its checkpoint replays the text in `tmp`.
    QFont other = font(28);
    // Size and weight both differ, so a replay in the picture's present font could not match the
    // printed pixels.
    other.setBold(true);
    im().setFont(other);
    doc->txtPole_Change();
    use(Tool::iPenc, 1);
    Pointer(im()).click(Qt::LeftButton, QPointF(190, 110));
    EXPECT_EQ(differingPixels(doc->tmp().Image(), printed), 0);
    EXPECT_EQ(im().font().pointSize(), 28) << "the replay leaves the picture's font alone";
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), printed), 0);
}

TEST_F(TextTool, ThePrintedTextLandsWhereTheBoxShowedIt)
{
    for (const int size : {10, 14, 24}) {
        SCOPED_TRACE(size);
        openWithFont(font(size), 300, 160);
        clickText(QPointF(40, 30));
        type(QStringLiteral("Hello, World"));
        key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
        type(QStringLiteral("Lq"));
        box().clearFocus(); // no caret in the picture of the box
        // Inside the box's frame.
        QWidget& text = *box().viewport();
        // grab() uses the viewport's own coordinates, so the rectangle is shifted into those of
        // the picture. It has to be taken before Enter, which hides and empties the box.
        const QRect shown = darkPixels(text.grab().toImage()).translated(text.mapTo(&im(), QPoint(0, 0)));
        enter();
        const QRect printed = darkPixels(picture());
        ASSERT_FALSE(printed.isEmpty());
        // Widget and picture are drawn by separate paths, so each edge may differ by one pixel.
        EXPECT_LE(std::abs(shown.left() - printed.left()), 1) << shown.left() << " " << printed.left();
        EXPECT_LE(std::abs(shown.top() - printed.top()), 1) << shown.top() << " " << printed.top();
        EXPECT_LE(std::abs(shown.right() - printed.right()), 1) << shown.right() << " " << printed.right();
        EXPECT_LE(std::abs(shown.bottom() - printed.bottom()), 1) << shown.bottom() << " " << printed.bottom();
        close();
    }
}
