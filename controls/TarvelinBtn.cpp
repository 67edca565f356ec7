#include "controls/TarvelinBtn.h"

#include "controls/ControlColors.h"
#include "platform/forms/Events.h"
#include "platform/forms/FontCharset.h"
#include "platform/forms/MsgBox.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

namespace controls {


namespace {
constexpr std::uint32_t kLight = 0xE0E0E0u, kDark = 0x808080u;

bool defaultProbe(const QWidget* w)
{
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    return under && (under == w || w->isAncestorOf(under));
}
bool (*g_probe)(const QWidget*) = defaultProbe;

int px(double tw) { return forms::twipsToPixels(tw); }
double nearest(double x) { return vb::roundHalfEven(x); }

// Windows virtual-key codes of the keys a host may look at.
vb::Integer virtualKey(const QKeyEvent* ev)
{
    const int k = ev->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return vb::Integer(k);
    switch (k) {
    case Qt::Key_Space: return 32;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return vb::Integer(ev->nativeVirtualKey() & 0x7FFF);
    }
}
vb::Integer shiftState(Qt::KeyboardModifiers m)
{
    return vb::Integer((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}
} // namespace

void TarvelinBtn::setPointerProbe(bool (*probe)(const QWidget*)) { g_probe = probe ? probe : defaultProbe; }

TarvelinBtn::TarvelinBtn(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    captionFont_.Name = QStringLiteral("Arial");
    captionFont_.Size = 8;
    resize(2640 / 15, 795 / 15);
    timer1_.onTimer = [this] { Timer1_Timer(); };
    // One relayout shortly after creation, whether the button is visible or not.
    upd_.onTimer = [this] {
        relayout();
        upd_.setEnabled(false);
    };
    upd_.setEnabled(true);
}

// ---- layout ---------------------------------------------------------------------------

double TarvelinBtn::captionWidth() const { return QFontMetrics(qfont()).horizontalAdvance(caption_) * 15.0; }
double TarvelinBtn::captionHeight() const { return QFontMetrics(qfont()).height() * 15.0; }

double TarvelinBtn::captionTopFor(bool picShown, int pos, double H, double ph, double ch)
{
    if (picShown && pos == 2)
        return nearest(H / 2 + ph - ph / 2);
    if (picShown && pos == 3)
        return nearest(H / 2 - ph / 2);
    return nearest((H - 10 - ch) / 2);
}

TarvelinBtn::PicGeom TarvelinBtn::placePic(bool pressed, int pos, double W, double H, double capLeft,
                                           double capTop, double capW, double capH, double pw, double ph,
                                           double captionTop)
{
    PicGeom g;
    g.width = pw;
    g.height = ph;
    const double d = pressed ? 20 : 0;
    switch (pos) {
    case 0:
        g = {true, false, capLeft - pw - 50, capTop + capH / 2 - ph / 2, false, pw, ph};
        break;
    case 1:
        g = {true, false, capLeft + capW + 50, capTop + capH / 2 - ph / 2, false, pw, ph};
        break;
    case 2:
        g = {true, false, double(vb::IntDiv(W, 2) - vb::IntDiv(pw, 2)) + d, H / 2 - ph / 2 + d, false, pw, ph};
        break;
    case 3:
        g = {true, false, double(vb::IntDiv(W, 2) - vb::IntDiv(pw, 2)) + d, captionTop + capH + d, false, pw, ph};
        break;
    case 4:
        g = {true, false, double(vb::IntDiv(W, 2) - vb::IntDiv(pw, 2)) + d,
             double(vb::IntDiv(H, 2) - vb::IntDiv(ph, 2)) + d, false, pw, ph};
        break;
    case 5:
        g = {true, true, d, d, true, W, H};
        break;
    case 6:
        g = {true, false, d, d, pressed, pressed ? W : pw, pressed ? H : ph};
        break;
    default:
        g.moved = false;
        break;
    }
    return g;
}

void TarvelinBtn::PlacePic(bool pressed)
{
    // Without stretching the image takes the picture's own size.
    double pw = pic_.width, ph = pic_.height;
    if (!pic_.stretch && !picShown_.isNull()) {
        pw = picShown_.width() * 15.0;
        ph = picShown_.height() * 15.0;
    }
    PicGeom g = placePic(pressed, picPosition_, widthTw(), heightTw(), capLeft_, capTop_, captionWidth(),
                         captionHeight(), pw, ph, captionTop_);
    if (g.moved)
        pic_ = g;
    update();
}

void TarvelinBtn::relayout()
{
    resizeHandler();
    back_ = backColor_;
    setTimer1(userMode());
    update();
}

void TarvelinBtn::resizeHandler()
{
    back_ = backColor_;
    setTimer1(userMode());
    const double ph = picShown_.isNull() ? 0 : (pic_.stretch ? pic_.height : picShown_.height() * 15.0);
    captionTop_ = captionTopFor(!picShown_.isNull(), picPosition_, heightTw(), ph, captionHeight());
    setTimer1(isEnabled());
    if (!userMode() || isEnabled()) {
        captionColor_ = textColor_;
        picShown_ = tPic_.toImage();
        back_ = backColor_;
    } else {
        buildDisabledLook();
    }
    linesVisible_ = obem_;
    if (isPressed_) {
        setCaptionPos(centre() + 20, captionTop_ + 20);
        PlacePic(true);
    } else {
        setCaptionPos(centre(), captionTop_);
        PlacePic(false);
    }
    update();
}

namespace {
// A bitmap of the drawing layer holding a copy of a picture (32 bpp, top-down).
HBITMAP bitmapOf(const QImage& picture)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = img.width();
    bi.bmiHeader.biHeight = -img.height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits)
        return bmp;
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(static_cast<uchar*>(bits) + std::size_t(y) * img.width() * 4, img.constScanLine(y),
                    std::size_t(img.width()) * 4);
    return bmp;
}
} // namespace

void TarvelinBtn::buildDisabledLook()
{
    captionColor_ = disablColor_;
    if (tPic_.isNull()) {
        picShown_ = QImage();
        return;
    }
    HBRUSH brush = CreateSolidBrush(0);
    forms::Canvas& pole = pole_;
    pole.setAutoRedraw(true);
    pole.resize(tPic_.width(), tPic_.height());
    // The picture laid on white.
    pole.setBackColor(0xFFFFFFu);
    pole.setPicture(tPic_.toImage());
    const QImage onWhite = pole.Image();
    pole.setPicture(QImage());
    pole.Cls();
    pole.setBackColor(backColor_);
    // Drawn in the system's disabled style: the shapes embossed, the white left out.
    HBITMAP bmp = bitmapOf(onWhite);
    DrawStateA(pole.hDC(), brush, nullptr, reinterpret_cast<intptr_t>(bmp), 0, 0, 0, pole.pixelWidth(),
               pole.pixelHeight(), DST_BITMAP | DSS_DISABLED);
    picShown_ = pole.Image();
    DeleteObject(bmp);
    DeleteObject(brush);
    pole.Cls();
}

void TarvelinBtn::vniz()
{
    if (!isEnabled())
        return;
    line1Dark_ = true;
    setCaptionPos(centre() + 15, captionTop_ + 15);
    PlacePic(true);
    isPressed_ = true;
}

void TarvelinBtn::vverh()
{
    if (!isEnabled())
        return;
    line1Dark_ = false;
    setCaptionPos(centre() - 20, captionTop_);
    PlacePic(false);
    isPressed_ = false;
}

void TarvelinBtn::setTimer1(bool on)
{
    if (timer1_.Enabled() != on)
        timer1_.setEnabled(on);
}

QFont TarvelinBtn::qfont() const
{
    QFont f = captionFont_.toQFont();
    f.setStyleStrategy(QFont::NoAntialias); // the caption's font asks for no antialiasing
    return f;
}

void TarvelinBtn::Size(double w, double h) { resize(px(w), px(h)); }

void TarvelinBtn::resizeEvent(QResizeEvent*) { resizeHandler(); }
void TarvelinBtn::showEvent(QShowEvent*) { relayout(); }

// ---- hover poll -----------------------------------------------------------------------

void TarvelinBtn::Timer1_Timer()
{
    setTimer1(userMode());
    if (!isEnabled())
        return;
    const bool hovered = picPosition_ != 5 && (g_probe(this) || line1Dark_);
    if (hovered) {
        back_ = actColor_;
        inFocus_ = true;
        linesVisible_ = true;
    } else {
        back_ = backColor_;
        inFocus_ = false;
        linesVisible_ = obem_;
    }
    focusBox_ = hasFocus_;
    update();
}

// ---- painting -------------------------------------------------------------------------

void TarvelinBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), qcolor(back_));
    // The picture.
    if (!picShown_.isNull()) {
        const QPoint at(px(pic_.left), px(pic_.top));
        if (pic_.stretch)
            p.drawImage(QRect(at, QSize(px(pic_.width), px(pic_.height))), picShown_);
        else
            p.drawImage(at, picShown_);
    }
    // The caption.
    p.setFont(qfont());
    p.setPen(qcolor(captionColor_));
    p.drawText(QPoint(px(capLeft_), px(capTop_) + QFontMetrics(qfont()).ascent()), caption_);
    // The border lines: top and left 2 pixels wide, right and bottom 1 pixel.
    if (linesVisible_) {
        const QColor tl = qcolor(line1Dark_ ? kDark : kLight), br = qcolor(line1Dark_ ? kLight : kDark);
        const int r = px(widthTw() - 10), b = px(heightTw() - 10);
        p.fillRect(QRect(0, b, r + 1, 1), br);     // Line3
        p.fillRect(QRect(r, 0, 1, b + 1), br);     // Line2
        p.fillRect(QRect(0, 0, 2, b + 1), tl);     // Line4
        p.fillRect(QRect(0, 0, r + 1, 2), tl);     // Line1
    }
    // The dotted focus box, as the last poll drew it.
    if (focusBox_ && hasFocus_ && isEnabled()) {
        QPen pen(qcolor(focusRectColor_));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(0);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(px(30), px(30)), QPoint(px(widthTw() - 45), px(heightTw() - 45))));
    }
    (void)w;
    (void)h;
}

// ---- input ----------------------------------------------------------------------------

void TarvelinBtn::mouseArgs(QMouseEvent* ev, vb::Integer& button, vb::Integer& shift, float& x, float& y) const
{
    const Qt::MouseButtons b = ev->type() == QEvent::MouseMove ? ev->buttons() : Qt::MouseButtons(ev->button());
    button = vb::Integer((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
    shift = shiftState(ev->modifiers());
    x = float(ev->position().x() * 15);
    y = float(ev->position().y() * 15);
}

void TarvelinBtn::mousePressEvent(QMouseEvent* ev)
{
    if (!overFon(ev->position()))
        return;
    fonPressed_ = true;
    vb::Integer b, s;
    float x, y;
    mouseArgs(ev, b, s, x, y);
    forms::dispatchEvent([&] { emit MouseDown(b, s, x, y); });
    vniz();
}

void TarvelinBtn::mouseReleaseEvent(QMouseEvent* ev)
{
    if (!fonPressed_)
        return;
    if (ev->buttons() == Qt::NoButton)
        fonPressed_ = false;
    vb::Integer b, s;
    float x, y;
    mouseArgs(ev, b, s, x, y);
    const bool inside = overFon(ev->position());
    forms::dispatchEvent([&] { emit MouseUp(b, s, x, y); });
    vverh();
    const bool second = afterDblClick_;
    afterDblClick_ = false;
    if (ev->button() == Qt::LeftButton && inside && isEnabled() && !second)
        forms::dispatchEvent([&] { emit Click(); });
}

void TarvelinBtn::mouseDoubleClickEvent(QMouseEvent* ev)
{
    if (!overFon(ev->position()))
        return;
    fonPressed_ = true; // the release that follows is fon's MouseUp, without a second Click
    afterDblClick_ = true;
    if (ev->button() == Qt::LeftButton)
        forms::dispatchEvent([&] { emit DblClick(); });
}

void TarvelinBtn::mouseMoveEvent(QMouseEvent* ev)
{
    if (!fonPressed_ && !overFon(ev->position()))
        return;
    vb::Integer b, s;
    float x, y;
    mouseArgs(ev, b, s, x, y);
    forms::dispatchEvent([&] { emit MouseMove(b, s, x, y); });
    setTimer1(userMode());
}

void TarvelinBtn::keyPressEvent(QKeyEvent* ev)
{
    vb::Integer code = virtualKey(ev), shift = shiftState(ev->modifiers());
    if (code == 32)
        vniz();
    forms::dispatchEvent([&] { emit KeyDown(code, shift); });
    const QString t = ev->text();
    if (!t.isEmpty()) {
        vb::Integer ascii = vb::Integer(t.at(0).unicode());
        forms::dispatchEvent([&] { emit KeyPress(ascii); });
    }
    // Tab and the arrows move the focus as usual; everything else stays with the button.
    if (ev->key() == Qt::Key_Tab || ev->key() == Qt::Key_Backtab)
        QWidget::keyPressEvent(ev);
}

void TarvelinBtn::keyReleaseEvent(QKeyEvent* ev)
{
    if (ev->isAutoRepeat())
        return; // a held key goes down again and again, but comes up once
    vb::Integer code = virtualKey(ev), shift = shiftState(ev->modifiers());
    if (code == 32) {
        forms::dispatchEvent([&] { emit Click(); });
        vverh();
    }
    forms::dispatchEvent([&] { emit KeyUp(code, shift); });
}

void TarvelinBtn::focusInEvent(QFocusEvent*)
{
    hasFocus_ = true;
    relayout();
}

void TarvelinBtn::focusOutEvent(QFocusEvent*)
{
    isPressed_ = false;
    hasFocus_ = false;
    focusBox_ = false;
    relayout();
    vverh();
}

// ---- members --------------------------------------------------------------------------

void TarvelinBtn::setInFocus(bool)
{
    if (!userMode())
        vb::Raise(387, QStringLiteral("TarvelinBtn"));
    forms::MsgBox(QStringLiteral("Это свойство только для чтения! Оно служит для определения находится ли мышь над кнопкой."),
                  forms::vbCritical, QStringLiteral("ФАТАЛЬНАЯ ОШИБКА!!!!!"));
}

void TarvelinBtn::setBackColor(std::uint32_t c)
{
    backColor_ = c;
    back_ = c;
    update();
    host_->PropertyChanged(QStringLiteral("BackColor"));
}

void TarvelinBtn::setActColor(std::uint32_t c)
{
    actColor_ = c;
    host_->PropertyChanged(QStringLiteral("ActColor"));
}

void TarvelinBtn::setDisablColor(std::uint32_t c)
{
    disablColor_ = c;
    host_->PropertyChanged(QStringLiteral("DisablColor"));
}

void TarvelinBtn::setCaption(const QString& c)
{
    caption_ = c;
    host_->PropertyChanged(QStringLiteral("Caption"));
    relayout();
}

void TarvelinBtn::setFont(const forms::Font& f)
{
    captionFont_ = f;
    host_->PropertyChanged(QStringLiteral("Font"));
    relayout();
}

void TarvelinBtn::setFontStrikethru(bool v)
{
    host_->requireRunMode(QStringLiteral("TarvelinBtn"));
    captionFont_.Strikethru = v;
    host_->PropertyChanged(QStringLiteral("FontStrikethru"));
    update();
}

void TarvelinBtn::setFontName(const QString& v)
{
    host_->requireRunMode(QStringLiteral("TarvelinBtn"));
    captionFont_.Name = v;
    host_->PropertyChanged(QStringLiteral("FontName"));
    relayout();
}

void TarvelinBtn::setFontSize(double v)
{
    host_->requireRunMode(QStringLiteral("TarvelinBtn"));
    captionFont_.Size = vb::CSng(v);
    host_->PropertyChanged(QStringLiteral("FontSize"));
    relayout();
}

void TarvelinBtn::setFontBold(bool v)
{
    host_->requireRunMode(QStringLiteral("TarvelinBtn"));
    captionFont_.Bold = v;
    host_->PropertyChanged(QStringLiteral("FontBold"));
    relayout();
}

void TarvelinBtn::setFontItalic(bool v)
{
    host_->requireRunMode(QStringLiteral("TarvelinBtn"));
    captionFont_.Italic = v; // no relayout: the caption is re-centred at the next one
    host_->PropertyChanged(QStringLiteral("FontItalic"));
    update();
}

void TarvelinBtn::setFontUnderline(bool v)
{
    host_->requireRunMode(QStringLiteral("TarvelinBtn"));
    captionFont_.Underline = v;
    host_->PropertyChanged(QStringLiteral("FontUnderline"));
    update();
}

void TarvelinBtn::setPicture(const QPixmap& p)
{
    tPic_ = p;
    host_->PropertyChanged(QStringLiteral("Picture"));
    relayout();
}

void TarvelinBtn::setPicPosition(std::int32_t v)
{
    picPosition_ = v;
    host_->PropertyChanged(QStringLiteral("PicPosition"));
    relayout();
}

void TarvelinBtn::setTextColor(std::uint32_t c)
{
    textColor_ = c;
    captionColor_ = c;
    update();
    host_->PropertyChanged(QStringLiteral("TextColor"));
}

void TarvelinBtn::setFocusRectColor(std::uint32_t c)
{
    focusRectColor_ = c;
    host_->PropertyChanged(QStringLiteral("FocusRectColor"));
}

void TarvelinBtn::setUpdInterval(vb::Integer ms)
{
    timer1_.setInterval(ms);
    host_->PropertyChanged(QStringLiteral("UpdInterval"));
}

void TarvelinBtn::setEnabledState(bool on)
{
    QWidget::setEnabled(on); // the relayout follows from the change event, then the report
    host_->PropertyChanged(QStringLiteral("Enabled"));
}

void TarvelinBtn::changeEvent(QEvent* ev)
{
    if (ev->type() == QEvent::EnabledChange)
        relayout();
    // A font set on the button itself (the language's "Arial" and character set, applied to
    // every control of a window) is the caption's Font: its name and character set.
    if (ev->type() == QEvent::FontChange && testAttribute(Qt::WA_SetFont)) {
        captionFont_.Name = QWidget::font().family();
        captionFont_.Charset = forms::fontCharset(this);
        relayout();
    }
    QWidget::changeEvent(ev);
}

bool TarvelinBtn::overFon(const QPointF& p) const
{
    // fon spans the button less its last pixel column and row.
    return p.x() >= 0 && p.y() >= 0 && p.x() < px(widthTw() - 10) && p.y() < px(heightTw() - 10);
}

void TarvelinBtn::setObem(bool v)
{
    obem_ = v;
    linesVisible_ = v;
    update();
    host_->PropertyChanged(QStringLiteral("obem"));
}

// ---- persistence ----------------------------------------------------------------------

namespace {
// Colours travel as the 32-bit signed values the store keeps.
QVariant colour(std::uint32_t c) { return QVariant(qint32(c)); }
std::uint32_t colourOf(const QVariant& v) { return std::uint32_t(qint64(v.toLongLong()) & 0xFFFFFFFF); }
// No picture travels as the number 0, so that the store can see it equal to its default.
QVariant pictureValue(const QPixmap& p) { return p.isNull() ? QVariant(0) : QVariant(p); }
} // namespace

void TarvelinBtn::InitProperties()
{
    obem_ = true;
    picPosition_ = 0;
    backColor_ = 0x8000000Fu;
    actColor_ = 14671839u;
    disablColor_ = 0x80000011u;
    textColor_ = 0;
    focusRectColor_ = 0xFFC0C0u;
}

void TarvelinBtn::ReadProperties(const forms::PropertyBag& bag)
{
    backColor_ = colourOf(bag.ReadProperty(QStringLiteral("BackColor"), colour(0x8000000Fu)));
    actColor_ = colourOf(bag.ReadProperty(QStringLiteral("ActColor"), colour(14671839u)));
    disablColor_ = colourOf(bag.ReadProperty(QStringLiteral("DisablColor"), colour(0x80000011u)));
    captionFont_.Name = bag.ReadProperty(QStringLiteral("FontName"), ownFont_.Name).toString();
    captionFont_.Size = bag.ReadProperty(QStringLiteral("FontSize"), ownFont_.Size).toFloat();
    captionFont_.Bold = bag.ReadProperty(QStringLiteral("FontBold"), false).toBool();
    captionFont_.Italic = bag.ReadProperty(QStringLiteral("FontItalic"), false).toBool();
    caption_ = bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("CoolBtn")).toString();
    // The font object is assigned by value: only its name (its default value) is taken over.
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), QVariant::fromValue(host_->AmbientFont()));
    captionFont_.Name = font.canConvert<forms::Font>() ? font.value<forms::Font>().Name : font.toString();
    tPic_ = bag.ReadProperty(QStringLiteral("Picture"), QVariant(0)).value<QPixmap>();
    picPosition_ = bag.ReadProperty(QStringLiteral("PicPosition"), 0).toInt();
    textColor_ = colourOf(bag.ReadProperty(QStringLiteral("TextColor"), 0));
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    obem_ = bag.ReadProperty(QStringLiteral("obem"), true).toBool();
    timer1_.setInterval(bag.ReadProperty(QStringLiteral("UpdInterval"), 200).toInt());
    focusRectColor_ = colourOf(bag.ReadProperty(QStringLiteral("FocusRectColor"), colour(0xFFC0C0u)));
}

void TarvelinBtn::WriteProperties(forms::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("BackColor"), colour(backColor_), colour(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("ActColor"), colour(actColor_), colour(14671839u));
    bag.WriteProperty(QStringLiteral("DisablColor"), colour(disablColor_), colour(0x80000011u));
    bag.WriteProperty(QStringLiteral("Font"), QVariant::fromValue(captionFont_), QVariant::fromValue(host_->AmbientFont()));
    bag.WriteProperty(QStringLiteral("FontName"), captionFont_.Name, ownFont_.Name);
    bag.WriteProperty(QStringLiteral("FontSize"), captionFont_.Size, ownFont_.Size);
    bag.WriteProperty(QStringLiteral("FontBold"), captionFont_.Bold, false);
    bag.WriteProperty(QStringLiteral("FontItalic"), captionFont_.Italic, false);
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("CoolBtn"));
    // "FonPicture", "FontStrikethru" and "FontUnderline" are written with themselves as the
    // default, so the store never keeps them.
    bag.WriteProperty(QStringLiteral("FontStrikethru"), captionFont_.Strikethru, captionFont_.Strikethru);
    bag.WriteProperty(QStringLiteral("FontUnderline"), captionFont_.Underline, captionFont_.Underline);
    bag.WriteProperty(QStringLiteral("Picture"), pictureValue(tPic_), QVariant(0));
    bag.WriteProperty(QStringLiteral("PicPosition"), picPosition_, 0);
    bag.WriteProperty(QStringLiteral("TextColor"), colour(textColor_), 0);
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("obem"), obem_, true);
    bag.WriteProperty(QStringLiteral("UpdInterval"), timer1_.Interval(), 200);
    bag.WriteProperty(QStringLiteral("FocusRectColor"), colour(focusRectColor_), colour(0xFFC0C0u));
}

} // namespace controls
