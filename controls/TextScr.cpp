/*
 * Runs a numeric spin edit around a child line edit. The line edit holds the number, while
 * caption, frame and step arrows are drawn by DrawSpin into a canvas that paintEvent copies to the
 * screen. Keys, button presses and timer ticks compute a new text and write it straight into the
 * line edit, whose textChanged signal leads to teChange; that restores non-numeric input, raises
 * onChange and normalises the result. setText raises a flag that mutes this path. layoutParts
 * places the box and has to run before DrawSpin, which derives the button positions from the box's
 * geometry.
 */
#include "controls/TextScr.h"

#include "controls/ControlColors.h"
#include "platform/forms/Events.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>

namespace controls {

namespace {
constexpr std::uint32_t vb3DLight = 0x80000016u, vbWindowBackground = 0x80000005u;
constexpr std::uint32_t vbButtonShadow = 0x80000010u, vbButtonFace = 0x8000000Fu;
constexpr std::uint32_t vbGrayText = 0x80000011u, vbHighlight = 0x8000000Du;
constexpr std::uint32_t vbHighlightText = 0x8000000Eu, vbButtonText = 0x80000012u;

int px(double tw) { return forms::twipsToPixels(tw); }

} // namespace

TextScr::TextScr(QWidget* parent) : QWidget(parent), te_(new QLineEdit(this))
{
    te_->setObjectName(QStringLiteral("Te"));
    te_->setFrame(false);
    te_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    te_->setTextMargins(0, 0, 0, 0);
    te_->setContentsMargins(0, 0, 0, 0);
    te_->setStyleSheet(QString());
    QPalette pal = te_->palette();
    pal.setColor(QPalette::Base, qcolor(vb3DLight));
    te_->setPalette(pal);
    te_->installEventFilter(this);
    // Tracking makes the box report moves with no button held; eventFilter uses them to stop the
    // auto-repeat.
    te_->setMouseTracking(true);
    // The hover look in mouseMoveEvent depends on moves that arrive without a pressed button.
    setMouseTracking(true);
    connect(te_, &QLineEdit::textChanged, this, [this] { teChange(); });
    timer1_.onTimer = [this] { Timer1_Timer(); };
    canvas_.onChanged = [this](const QRect& r) { forms::repaintWidget(this, r); };
    QFont f(QStringLiteral("Arial"), 8);
    f.setStyleStrategy(QFont::NoAntialias);
    setFont(f);
    setSizeTw(2205, 510);
    // textChanged is already connected, so this runs teChange; nobody can be connected to onChange
    // yet.
    te_->setText(QStringLiteral("0"));
    lastText_ = QStringLiteral("0");
}

void TextScr::setSizeTw(int w, int h)
{
    resize(px(w), px(h));
    layoutParts();
}

bool TextScr::UnderMouse() const
{
    QWidget* w = QApplication::widgetAt(QCursor::pos());
    return w == this || w == te_;
}

QString TextScr::Text() const { return te_->text(); }

void TextScr::setText(const QString& text)
{
    if (text == te_->text())
        return;
    // A guard instead of disabling the box: disabling a focused box would move the focus.
    fromCode_ = true;
    te_->setText(text);
    fromCode_ = false;
}

void TextScr::setCaption(const QString& caption)
{
    caption_ = caption;
    layoutParts();
    DrawSpin(0, 0);
}

int TextScr::AlignText() const
{
    Qt::Alignment a = te_->alignment() & Qt::AlignHorizontal_Mask;
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

void TextScr::setAlignText(int align)
{
    vb::Integer a = vb::Integer(align);
    Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    te_->setAlignment(h | Qt::AlignVCenter);
}

// Example with e = 1905: x from 1905 to 2030 is the up button, 2031 and beyond the down button,
// anything less is zone 0. There is no right limit, so callers check the control's edge
// themselves.
int TextScr::zoneOf(int x, int e)
{
    if (x > e + 125) return 2;
    if (x >= e) return 1;
    return 0;
}

// Half-way results go to the even neighbour: "1.5" plus 1 gives 2.5 and returns "2", "2.5" plus 1
// gives 3.5 and returns "4".
std::optional<QString> TextScr::stepText(const QString& text, double delta)
{
    if (!vb::IsNumeric(text))
        return std::nullopt;
    double r = vb::roundHalfEven(vb::CDbl(text) + delta);
    // The negated range test also refuses NaN. Converting a double outside the range to an integer
    // would be undefined.
    if (!(r >= std::numeric_limits<vb::Long>::min() && r <= std::numeric_limits<vb::Long>::max()))
        return std::nullopt;
    return vb::CStr(vb::Long(r));
}

// Floor moves towards minus infinity: "2.7" plus 1 returns "3", "-0.5" minus 1 returns "-2". The
// text must be numeric, which teKeyDown ensures before calling.
QString TextScr::keyStepText(const QString& text, double delta)
{
    return vb::CStr(std::floor(vb::CDbl(text) + delta));
}

// Left edge of the step area, 30 twips right of the box. With an empty caption and a width of 2205
// the box starts at 75 and is 1800 wide, so this gives 1905.
int TextScr::eTw() const { return int(vb::roundHalfEven(double(teLeft_ + teWidth_) + 30)); }

void TextScr::setBoxText(const QString& text) { te_->setText(text); }

// The change handling of Te.
void TextScr::teChange()
{
    if (fromCode_)
        return;
    if (!vb::IsNumeric(te_->text())) {
        te_->setText(lastText_); // runs this handling again, nested, for the restored text
        return;
    }
    lastText_ = te_->text();
    // The handler gets lastText_ itself, so its rewrite is what the next statement reads. If 150
    // is typed and the handler clamps it to 100, the box is set to "100" and this function runs
    // again, nested. A handler must leave a number it already accepts unchanged, or the nesting
    // would not end.
    forms::dispatchEvent([&] { emit onChange(lastText_); });
    // Going through a number also drops leading zeros: "007" is shown as "7".
    QString shown = vb::CStr(vb::Val(lastText_));
    if (shown != te_->text())
        te_->setText(shown); // raises onChange again with the normalised text
}

void TextScr::teKeyDown(int key)
{
    double factor;
    switch (key) {
    case Qt::Key_Up: factor = 1; break;
    case Qt::Key_Down: factor = -1; break;
    case Qt::Key_PageUp: factor = 10; break;
    case Qt::Key_PageDown: factor = -10; break;
    default: return;
    }
    if (!vb::IsNumeric(te_->text()))
        te_->setText(QStringLiteral("0"));
    // With a step range of 5, Page Up turns "7" into "57". The write is not muted, so onChange is
    // raised as for typing.
    te_->setText(keyStepText(te_->text(), factor * stepRange_));
}

bool TextScr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != te_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            teKeyDown(k->key());
            // Returning true keeps the line edit from handling the key as well.
            return true;
        default: break;
        }
        // Typing: digits and Backspace pass; every other character is swallowed. Tab, Enter
        // and Esc are the dialog's keys (focus, default and cancel buttons) and go on to it.
        QString t = k->text();
        // Keys without text, such as Left or Home, go on to the box. A minus sign is swallowed
        // like a letter, though stepping can still take the number below zero.
        if (!t.isEmpty()) {
            const char16_t c = t.at(0).unicode();
            const bool digit = c >= u'0' && c <= u'9';
            const bool dialogKey = c == u'\t' || c == u'\r' || c == 27 || k->key() == Qt::Key_Backtab;
            if (!digit && c != 8 && !dialogKey)
                return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // Set before DrawSpin, which picks the fill of the frame from this flag.
        teFocused_ = true;
        QPalette pal = te_->palette();
        pal.setColor(QPalette::Base, qcolor(vbWindowBackground));
        te_->setPalette(pal);
        DrawSpin(0, 0);
        break;
    }
    case QEvent::FocusOut: {
        teFocused_ = false;
        QPalette pal = te_->palette();
        pal.setColor(QPalette::Base, qcolor(vb3DLight));
        te_->setPalette(pal);
        DrawSpin(0, 0);
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        timer1_.setEnabled(false);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TextScr::layoutParts()
{
    // The resize below can come back here through resizeEvent; the flag ends that second pass at
    // once.
    if (inLayout_)
        return;
    inLayout_ = true;
    QFontMetrics fm(font());
    teLeft_ = fm.horizontalAdvance(caption_) * 15 + 75;
    // The 330 twips on the right are a gap of 30, two buttons of 120 each and a margin of 60.
    int w = widthTw() - teLeft_ - 330;
    // When the control is too narrow for its caption, the box keeps its previous width.
    if (w > 0)
        teWidth_ = w;
    te_->setGeometry(px(teLeft_), px(teTop_), std::max(1, px(teWidth_)), px(teHeight_));
    // The height follows the box, whatever size was asked for: 225 + 30 = 255 twips, or 17 pixels.
    int h = px(teHeight_ + 30);
    if (height() != h)
        resize(width(), h);
    inLayout_ = false;
    DrawSpin(0, 0);
}

void TextScr::resizeEvent(QResizeEvent*) { layoutParts(); }

void TextScr::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        // Text is drawn without antialiasing, in the caption and in the box.
        if (!(font().styleStrategy() & QFont::NoAntialias)) {
            // setFont sends a nested FontChange that finds the flag set and does the layout, so
            // this outer pass can return.
            QFont f = font();
            f.setStyleStrategy(QFont::NoAntialias);
            setFont(f);
            return;
        }
        layoutParts();
    }
    QWidget::changeEvent(e);
}

// Redraws the whole surface. State 0 shows both buttons idle, 1 gives the button under x the hover
// colours, 2 the pressed ones. With x = 0 and state 0 the look is reset.
int TextScr::DrawSpin(int x, int state)
{
    const int W = widthTw(), H = heightTw();
    forms::Canvas& c = canvas_;
    c.resize(width(), height());
    c.setAutoRedraw(true);
    c.Cls();
    // The caption at the left edge, 15 twips from the top, in the control's font and colour.
    c.setForeColor(0x80000012u);
    c.setCurrentX(0);
    c.setCurrentY(15);
    c.Print(caption_, false);
    // The frame around the box, filled with the box's colour.
    const std::uint32_t teBack = teFocused_ ? vbWindowBackground : vb3DLight;
    auto r = [](double v) { return vb::roundHalfEven(v); };
    c.Line(r(teLeft_ - 15), 0, r(W - 30), r(teHeight_ + 15), teBack, true, true);
    c.Line(r(teLeft_ - 15), 0, r(W - 30), r(teHeight_ + 15), vbButtonShadow, true, false);

    const int e = eTw();
    const int zone = zoneOf(x, e);
    auto colours = [&](int button, std::uint32_t& face, std::uint32_t& arrow) {
        if (zone == button && state == 1) {
            face = vbHighlightText;
            arrow = vbButtonText;
        } else if (zone == button && state == 2) {
            face = vbHighlight;
            arrow = vbHighlightText;
        } else {
            face = vbButtonFace;
            arrow = vbGrayText;
        }
    };
    std::uint32_t face, arrow;
    colours(1, face, arrow);
    // Once layoutParts has fitted the box to the control, W - 60 equals e + 240, so both buttons
    // are 120 twips wide.
    c.Line(e, 30, e + 120, H - 45, face, true, true);
    c.Line(e + 60, 90, e + 60, 105, arrow);
    c.Line(e + 45, 105, e + 85, 105, arrow);
    c.Line(e + 30, 120, e + 100, 120, arrow);
    colours(2, face, arrow);
    c.Line(e + 120, 30, W - 60, H - 45, face, true, true);
    // The down arrow is measured from the bottom edge and widens upwards, mirroring the up arrow.
    const double g = r(H - 45);
    c.Line(e + 180, g - 60, e + 180, g - 75, arrow);
    c.Line(e + 165, g - 75, e + 210, g - 75, arrow);
    c.Line(e + 150, g - 90, e + 225, g - 90, arrow);
    // Outline and divider come after the fills, which would otherwise paint over them.
    c.Line(e, 30, W - 60, H - 45, vbButtonShadow, true, false);
    c.Line(e + 120, 30, e + 120, H - 45, vbButtonShadow);
    c.setAutoRedraw(false);
    update();
    return zone;
}

void TextScr::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    canvas_.paint(p, 0, 0);
}

void TextScr::mousePressEvent(QMouseEvent* ev)
{
    const int X = int(ev->position().x()) * 15;
    // stepText returns nothing for non-numeric text, so the press starts from 0 instead.
    if (!vb::IsNumeric(te_->text()))
        te_->setText(QStringLiteral("0"));
    int zone = DrawSpin(X, 2);
    int direction = zone == 2 ? -1 : zone == 1 ? 1 : 0;
    timerTag_ = QString::number(direction);
    // A longer wait before the first repeat; Timer1_Timer then sets the shorter intervals.
    timer1_.setInterval(500);
    repeatAccel_ = 0;
    timer1_.setEnabled(true);
    int button = ev->button() == Qt::LeftButton ? 1 : ev->button() == Qt::RightButton ? 2
               : ev->button() == Qt::MiddleButton ? 4 : 0;
    // The button number multiplies the step: with a step range of 5, a right click on the up
    // button turns "10" into "20". Repeat ticks use the plain step range.
    if (auto t = stepText(te_->text(), double(button) * direction * stepRange_))
        te_->setText(*t);
    // Brings back the pressed look if a change handler redrew the buttons idle, as setCaption
    // does.
    DrawSpin(X, 2);
}

void TextScr::stopRepeat() { timer1_.setEnabled(false); }

void TextScr::mouseReleaseEvent(QMouseEvent* ev)
{
    // The press grab delivers the release here wherever the pointer is, so the repeat stops
    // also when the button was released outside the control.
    stopRepeat();
    if (!rect().contains(ev->position().toPoint())) {
        captured_ = false;
        DrawSpin(0, 0);
    }
}

void TextScr::mouseMoveEvent(QMouseEvent* ev)
{
    const QPoint pt = ev->position().toPoint();
    const int X = pt.x() * 15, Y = pt.y() * 15;
    if (!captured_) {
        captured_ = true;
        DrawSpin(X, 1);
        return;
    }
    const int teRight = teLeft_ + teWidth_;
    // The look follows the pointer from the box's right edge to the control's edge. Outside that
    // area captured_ is cleared, and the next move starts over.
    if (X >= teRight && X <= widthTw() && Y >= 0 && Y <= heightTw()) {
        DrawSpin(X, 1);
    } else {
        captured_ = false;
        DrawSpin(0, 0);
    }
}

void TextScr::leaveEvent(QEvent*)
{
    // While a button is held the press grab still delivers moves and the release here, and those
    // reset the look.
    if (QGuiApplication::mouseButtons() == Qt::NoButton && captured_) {
        captured_ = false;
        DrawSpin(0, 0);
    }
}

void TextScr::Timer1_Timer()
{
    // No mouse button is down any more (a release that never reached the control): stop.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        stopRepeat();
        return;
    }
    const int direction = timerTag_.toInt();
    if (auto t = stepText(te_->text(), double(stepRange_) * direction))
        te_->setText(*t);
    // The delay is set before the acceleration grows, so ticks ask for 200, 197, 194 and so on.
    // repeatAccel_ stops at 132, the first multiple of 3 not below 130, which makes 68 the
    // shortest interval.
    timer1_.setInterval(200 - repeatAccel_);
    // These points fall inside the buttons: with a width of 2205 and e = 1905 they are 1945 for up
    // and 2085 for down.
    DrawSpin(direction == 1 ? widthTw() - 260 : widthTw() - 120, 2);
    if (repeatAccel_ < 130)
        repeatAccel_ += 3;
}

void TextScr::ReadProperties(const forms::PropertyBag& bag)
{
    stepRange_ = bag.ReadProperty(QStringLiteral("Range"), 1).toInt();
    caption_ = bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Name")).toString();
    // A missing text reads as the number 0; the change handling runs for the stored text.
    const QVariant text = bag.ReadProperty(QStringLiteral("Text"), 0);
    const QString t = text.typeId() == QMetaType::QString ? text.toString() : vb::CStr(text.toDouble());
    // QLineEdit emits no textChanged for an unchanged text, hence the direct call. Neither branch
    // goes through setText, so loading raises onChange.
    if (t == te_->text())
        teChange(); // the box already shows it: the handling runs all the same
    else
        te_->setText(t);
    setAlignText(bag.ReadProperty(QStringLiteral("TextAlign"), 1).toInt());
    layoutParts();
    DrawSpin(0, 0);
}

void TextScr::WriteProperties(forms::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("Name"));
    bag.WriteProperty(QStringLiteral("Text"), te_->text(), QString());
    bag.WriteProperty(QStringLiteral("Range"), stepRange_, 1);
    bag.WriteProperty(QStringLiteral("TextAlign"), AlignText(), 1);
}

} // namespace controls
