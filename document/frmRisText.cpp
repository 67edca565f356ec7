// The text tool's box `txtPole`: it follows its text in size, shows the text in the picture's
// font and the primary colour, and Enter prints the text into the picture, recorded for the
// history as a text (kind 5) that the checkpoint replays in `tmp`'s font.
//
// The box is a plain-text editor without wrapping or scroll bars whose text starts 2 px from
// its left and top, so the text printed at the box's place + 2 lands where it was shown. Enter
// and Shift+Enter print; Ctrl+Enter starts a new line. The window's key preview sees every
// key first.
#include "document/frmRis.h"

#include "platform/forms/Canvas.h"
#include "platform/forms/Events.h"
#include "platform/forms/FontCharset.h"
#include "platform/forms/PictureBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cmath>
#include <functional>

namespace document {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The frame of the box and the margin of its text: 1 px each, so the text starts 2 px in.
constexpr int kBoxFrame = 1;
constexpr int kBoxMargin = 1;

// Sees the events of one object (after the application's filters, the window's key preview
// among them) and may keep them from it.
class EventHook final : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> f) : QObject(target), f_(std::move(f))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

private:
    std::function<bool(QEvent*)> f_;
};

// The font a picture box prints in, as the box shows it: nothing is antialiased unless the
// font asks for it.
QFont shownFont(const QWidget& w)
{
    QFont f = w.font();
    if (!(f.styleStrategy() & QFont::PreferAntialias)) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The seven attributes a printed text carries from one font to another: name, bold,
// character set, italic, size, strikethrough and underline.
void takeFontOf(QWidget& to, const QWidget& from)
{
    const QFont src = from.font();
    QFont f = to.font();
    f.setFamily(src.family());
    f.setBold(src.bold());
    f.setItalic(src.italic());
    if (src.pointSizeF() > 0)
        f.setPointSizeF(src.pointSizeF());
    else
        f.setPixelSize(src.pixelSize());
    f.setStrikeOut(src.strikeOut());
    f.setUnderline(src.underline());
    to.setFont(f);
    forms::setFontCharset(&to, forms::fontCharset(&from));
}

// The box's text with CR LF breaks.
QString boxText(const QPlainTextEdit& box)
{
    QString t = box.toPlainText();
    t.replace(QLatin1Char('\n'), kCrLf);
    return t;
}

} // namespace

QStringList PrintedLines(const QString& text)
{
    // p is where the next line starts (its CR LF, after the first); the line runs to the next
    // CR LF found after p, without the breaks in it.
    QStringList lines;
    qsizetype p = 0;
    for (;;) {
        const qsizetype q = text.indexOf(kCrLf, p + 1);
        if (q < 0) break;
        QString line = text.mid(p, q - p);
        line.remove(kCrLf);
        lines << line;
        p = q;
    }
    return lines;
}

void frmRis::printLines(forms::PictureBox& box, const QString& text, vb::Long x, vb::Long y)
{
    box.setCurrentY(y);
    for (const QString& line : PrintedLines(text)) {
        box.setCurrentX(x);
        box.Print(line);
    }
}

void frmRis::setUpTextBox()
{
    QPlainTextEdit& box = *txtPole_;
    box.setObjectName(QStringLiteral("txtPole"));
    QPalette pal = box.palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    box.setPalette(pal);
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setFrameStyle(QFrame::Box | QFrame::Plain);
    box.setLineWidth(kBoxFrame);
    box.document()->setDocumentMargin(kBoxMargin);
    box.setFont(shownFont(*im_));
    box.hide();

    QObject::connect(&box, &QPlainTextEdit::textChanged, this, [this] { forms::dispatchEvent([this] { txtPole_Change(); }); });
    new EventHook(&box, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Ctrl+Enter is character 10: a line break, as a multi-line box takes it. Enter and
        // Shift+Enter are character 13.
        int ascii = (k->modifiers() & Qt::ControlModifier) ? 10 : 13;
        forms::dispatchEvent([&] { txtPole_KeyPress(ascii); });
        if (ascii == 10) txtPole_->textCursor().insertText(QStringLiteral("\n"));
        return true;
    });
    new EventHook(box.viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) forms::dispatchEvent([this] { txtPole_Click(); });
        return false;
    });
}

void frmRis::txtPole_Change()
{
    touch();
    QPlainTextEdit& box = *txtPole_;
    forms::PictureBox& pic = *im_;
    // The box shows the picture's font, as the text will be printed.
    const QFont font = shownFont(pic);
    if (box.font() != font) box.setFont(font);
    QTextCursor caret = box.textCursor();
    const int at = caret.position();
    box.setProperty("Tag", at);
    caret.setPosition(0);
    box.setTextCursor(caret);
    const QString text = box.toPlainText();
    const int w = static_cast<int>(std::lround(pic.canvas().TextWidth(text))) + 10;
    const int h = static_cast<int>(std::lround(pic.canvas().TextHeight(text))) + 10;
    box.resize(w, h);
    caret.setPosition(at);
    box.setTextCursor(caret);
    box.update();
}

void frmRis::txtPole_Click()
{
    touch();
    if (!host_.ToolValue(Tool::iText)) txtPole_->hide();
}

void frmRis::txtPole_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    printText();
    KeyAscii = 0;
}

void frmRis::printText()
{
    touch();
    QPlainTextEdit& box = *txtPole_;
    forms::PictureBox& pic = *im_;
    subPromSave();
    pic.setAutoRedraw(true);
    pic.setForeColor(static_cast<uint32_t>(host_.Clr1()));
    const QString text = boxText(box) + kCrLf;
    const vb::Long x = box.x() + 2, y = box.y() + 2;
    printLines(pic, text, x, y);
    lastOp = 5;
    opColor = static_cast<vb::Long>(pic.ForeColor());
    opX1 = x;
    opY1 = y;
    takeFontOf(pic, box);
    pic.setForeColor(static_cast<uint32_t>(host_.Clr1()));
    takeFontOf(*tmp_, pic);
    opText = text;
    box.clear();
    box.update();
    box.hide();
}

} // namespace document
