#include "controls/TextScr.h"

#include "controls/ControlsStandIn.h"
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

using standin::toQColor;

namespace {
constexpr std::uint32_t vb3DLight = 0x80000016u, vbWindowBackground = 0x80000005u;
constexpr std::uint32_t vbButtonShadow = 0x80000010u, vbButtonFace = 0x8000000Fu;
constexpr std::uint32_t vbGrayText = 0x80000011u, vbHighlight = 0x8000000Du;
constexpr std::uint32_t vbHighlightText = 0x8000000Eu, vbButtonText = 0x80000012u;

int px(double tw) { return forms::twipsToPixels(tw); }

// Drawing in twips on the persistent image, as the runtime's Line statement draws.
struct TwipPainter {
    QPainter& p;
    // A filled box, both corners included.
    void box(double x1, double y1, double x2, double y2, const QColor& c)
    {
        QRect r(QPoint(px(x1), px(y1)), QPoint(px(x2), px(y2)));
        p.fillRect(r.normalized(), c);
    }
    // An outlined box, both corners included.
    void frame(double x1, double y1, double x2, double y2, const QColor& c)
    {
        QRect r = QRect(QPoint(px(x1), px(y1)), QPoint(px(x2), px(y2))).normalized();
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    }
    // A line without its end point.
    void line(double x1, double y1, double x2, double y2, const QColor& c)
    {
        int a = px(x1), b = px(y1), e = px(x2), f = px(y2);
        if (b == f) {
            if (a == e) return;
            p.fillRect(a < e ? QRect(a, b, e - a, 1) : QRect(e + 1, b, a - e, 1), c);
        } else if (a == e) {
            p.fillRect(b < f ? QRect(a, b, 1, f - b) : QRect(a, f + 1, 1, b - f), c);
        } else {
            p.setPen(c);
            p.drawLine(a, b, e, f);
        }
    }
};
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
    pal.setColor(QPalette::Base, toQColor(vb3DLight));
    te_->setPalette(pal);
    te_->installEventFilter(this);
    te_->setMouseTracking(true);
    setMouseTracking(true);
    connect(te_, &QLineEdit::textChanged, this, [this] { teChange(); });
    timer1_.onTimer = [this] { Timer1_Timer(); };
    QFont f(QStringLiteral("Arial"), 8);
    f.setStyleStrategy(QFont::NoAntialias);
    setFont(f);
    setSizeTw(2205, 510);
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

int TextScr::zoneOf(int x, int e)
{
    if (x > e + 125) return 2;
    if (x >= e) return 1;
    return 0;
}

std::optional<QString> TextScr::stepText(const QString& text, double delta)
{
    if (!vb::IsNumeric(text))
        return std::nullopt;
    double r = vb::roundHalfEven(vb::CDbl(text) + delta);
    if (!(r >= std::numeric_limits<vb::Long>::min() && r <= std::numeric_limits<vb::Long>::max()))
        return std::nullopt;
    return vb::CStr(vb::Long(r));
}

QString TextScr::keyStepText(const QString& text, double delta)
{
    return vb::CStr(std::floor(vb::CDbl(text) + delta));
}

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
    emit onChange(lastText_);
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
            return true;
        default: break;
        }
        // Typing: digits and Backspace pass; every other character is swallowed.
        QString t = k->text();
        if (!t.isEmpty()) {
            QChar c = t.at(0);
            bool digit = c.unicode() >= '0' && c.unicode() <= '9';
            if (!digit && c.unicode() != 8)
                return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        QPalette pal = te_->palette();
        pal.setColor(QPalette::Base, toQColor(vbWindowBackground));
        te_->setPalette(pal);
        DrawSpin(0, 0);
        break;
    }
    case QEvent::FocusOut: {
        QPalette pal = te_->palette();
        pal.setColor(QPalette::Base, toQColor(vb3DLight));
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
    if (inLayout_)
        return;
    inLayout_ = true;
    QFontMetrics fm(font());
    teLeft_ = fm.horizontalAdvance(caption_) * 15 + 75;
    int w = widthTw() - teLeft_ - 330;
    if (w > 0)
        teWidth_ = w;
    te_->setGeometry(px(teLeft_), px(teTop_), std::max(1, px(teWidth_)), px(teHeight_));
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
            QFont f = font();
            f.setStyleStrategy(QFont::NoAntialias);
            setFont(f);
            return;
        }
        layoutParts();
    }
    QWidget::changeEvent(e);
}

int TextScr::DrawSpin(int x, int state)
{
    const int W = widthTw(), H = heightTw();
    if (canvas_.size() != size())
        canvas_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(toQColor(vbButtonFace)); // the control's back colour
    QPainter p(&canvas_);
    TwipPainter tp{p};
    // Caption at the left edge, 15 twips from the top.
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(0, px(15) + QFontMetrics(font()).ascent()), caption_);
    // The frame around the box, in the box's colour.
    QColor teBack = te_->palette().color(QPalette::Base);
    tp.box(teLeft_ - 15, 0, W - 30, teHeight_ + 15, teBack);
    tp.frame(teLeft_ - 15, 0, W - 30, teHeight_ + 15, toQColor(vbButtonShadow));

    const int e = eTw();
    const int zone = zoneOf(x, e);
    auto colours = [&](int button, QColor& face, QColor& arrow) {
        if (zone == button && state == 1) {
            face = toQColor(vbHighlightText);
            arrow = toQColor(vbButtonText);
        } else if (zone == button && state == 2) {
            face = toQColor(vbHighlight);
            arrow = toQColor(vbHighlightText);
        } else {
            face = toQColor(vbButtonFace);
            arrow = toQColor(vbGrayText);
        }
    };
    QColor face, arrow;
    colours(1, face, arrow);
    tp.box(e, 30, e + 120, H - 45, face);
    tp.line(e + 60, 90, e + 60, 105, arrow);
    tp.line(e + 45, 105, e + 85, 105, arrow);
    tp.line(e + 30, 120, e + 100, 120, arrow);
    colours(2, face, arrow);
    tp.box(e + 120, 30, W - 60, H - 45, face);
    const double g = vb::roundHalfEven(H - 45);
    tp.line(e + 180, g - 60, e + 180, g - 75, arrow);
    tp.line(e + 165, g - 75, e + 210, g - 75, arrow);
    tp.line(e + 150, g - 90, e + 225, g - 90, arrow);
    tp.frame(e, 30, W - 60, H - 45, toQColor(vbButtonShadow));
    tp.line(e + 120, 30, e + 120, H - 45, toQColor(vbButtonShadow));
    p.end();
    update();
    return zone;
}

void TextScr::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

void TextScr::mousePressEvent(QMouseEvent* ev)
{
    const int X = int(ev->position().x()) * 15;
    if (!vb::IsNumeric(te_->text()))
        te_->setText(QStringLiteral("0"));
    int zone = DrawSpin(X, 2);
    int direction = zone == 2 ? -1 : zone == 1 ? 1 : 0;
    timerTag_ = QString::number(direction);
    timer1_.setInterval(500);
    repeatAccel_ = 0;
    timer1_.setEnabled(true);
    int button = ev->button() == Qt::LeftButton ? 1 : ev->button() == Qt::RightButton ? 2
               : ev->button() == Qt::MiddleButton ? 4 : 0;
    if (auto t = stepText(te_->text(), double(button) * direction * stepRange_))
        te_->setText(*t);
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
    if (X >= teRight && X <= widthTw() && Y >= 0 && Y <= heightTw()) {
        DrawSpin(X, 1);
    } else {
        captured_ = false;
        DrawSpin(0, 0);
    }
}

void TextScr::leaveEvent(QEvent*)
{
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
    timer1_.setInterval(200 - repeatAccel_);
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
