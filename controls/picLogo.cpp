/*
 * Draws a vertical gradient strip with a caption that reads upwards, and raises click events for
 * it. The whole look comes from paintStrip: render runs it on an off-screen canvas of the widget's
 * size, and paintEvent copies that image to the screen. The property setters store the value, tell
 * the host and ask for a repaint, while ReadProperties writes the fields directly. Colours are
 * kept untranslated and go through forms::translateColor at paint time.
 */
#include "controls/picLogo.h"

#include "controls/ControlColors.h"
#include "platform/forms/Events.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiText.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Encoding.h"

#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cstring>

namespace controls {


picLogo::picLogo(QWidget* parent) : QWidget(parent)
{
    font_.Name = QStringLiteral("Arial");
    font_.Size = 12;
    font_.Bold = true;
    font_.Charset = 204;
    resize(4800 / 15, 3600 / 15);
}

void picLogo::setCaption(const QString& c)
{
    caption_ = c;
    host_->PropertyChanged(QStringLiteral("Caption"));
    update();
}

void picLogo::setBelow(bool b)
{
    below_ = b;
    host_->PropertyChanged(QStringLiteral("Below"));
    update();
}

void picLogo::setStartColor(std::uint32_t c)
{
    startColor_ = c;
    update();
    host_->PropertyChanged(QStringLiteral("StartColor"));
}

void picLogo::setTextColor(std::uint32_t c)
{
    textColor_ = c;
    update();
    host_->PropertyChanged(QStringLiteral("TextColor"));
}

void picLogo::setEndColor(std::uint32_t c)
{
    endColor_ = c;
    update();
    host_->PropertyChanged(QStringLiteral("EndColor"));
}

namespace {
QVariant colour(std::uint32_t c) { return QVariant(qint32(c)); }
// Undoes colour(), which stores a colour as a signed number: 0x8000000F is kept as -2147483633,
// and the mask brings back the same 32 bits from a signed or an unsigned value.
std::uint32_t colourOf(const QVariant& v) { return std::uint32_t(v.toLongLong() & 0xFFFFFFFF); }
} // namespace

void picLogo::InitProperties()
{
    setStartColor(0);
    setEndColor(0x8000000Fu);
    setTextColor(0xFFFFFFu);
    setBelow(true);
}

void picLogo::ReadProperties(const forms::PropertyBag& bag)
{
    caption_ = bag.ReadProperty(QStringLiteral("Caption"), QString()).toString();
    startColor_ = colourOf(bag.ReadProperty(QStringLiteral("StartColor"), 0));
    endColor_ = colourOf(bag.ReadProperty(QStringLiteral("EndColor"), colour(0x8000000Fu)));
    // This default has to match the one in WriteProperties; it is 0, not the white that
    // InitProperties gives a new control.
    textColor_ = colourOf(bag.ReadProperty(QStringLiteral("TextColor"), 0));
    below_ = bag.ReadProperty(QStringLiteral("Below"), true).toBool();
}

void picLogo::WriteProperties(forms::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QString());
    bag.WriteProperty(QStringLiteral("StartColor"), colour(startColor_), 0);
    bag.WriteProperty(QStringLiteral("EndColor"), colour(endColor_), colour(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("TextColor"), colour(textColor_), 0);
    bag.WriteProperty(QStringLiteral("Below"), below_, true);
}

void picLogo::paintGradient(HDC dc, int w, int h, COLORREF start, COLORREF end)
{
    const int s[3] = {GetRValue(start), GetGValue(start), GetBValue(start)};
    const int e[3] = {GetRValue(end), GetGValue(end), GetBValue(end)};
    int step = h / 255;
    if (step == 0)
        step = 1;
    int cur[3] = {s[0], s[1], s[2]};
    int bottom = h;
    // Runs from the bottom up and on to o = 0, so that a remainder is covered too: h = 513 gives
    // step 2, and the last band spans -1 to 1 and fills row 0.
    for (int o = h; o >= 0; o -= step) {
        const int top = bottom - step;
        RECT rc{0, top, w, bottom};
        HBRUSH brush = CreateSolidBrush(RGB(cur[0], cur[1], cur[2]));
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        bottom = top;
        if (h == 0)
            return; // the colour step divides by the height: the paint ends here
        // The colour of the next band, worked out after this one is drawn.
        for (int c = 0; c < 3; ++c)
            cur[c] = int(vb::roundHalfEven(s[c] + double(h - o) * (e[c] - s[c]) / h));
    }
}

namespace {
// The font description of a font object for a context.
LOGFONTA fontToLogFont(const forms::Font& f, HDC dc)
{
    LOGFONTA lf{};
    // At most 31 characters, so that the zeroed 32-byte field keeps its terminator.
    const QByteArray face = f.Name.toLatin1().left(31);
    std::memcpy(lf.lfFaceName, face.constData(), std::size_t(face.size()));
    // Negative asks for the character height without internal leading: 12 pt at 96 dpi gives -16.
    lf.lfHeight = -MulDiv(int(vb::roundHalfEven(f.Size)), GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = f.Bold ? 700 : 400;
    lf.lfItalic = f.Italic;
    lf.lfUnderline = f.Underline;
    lf.lfStrikeOut = f.Strikethru;
    lf.lfCharSet = BYTE(f.Charset);
    lf.lfQuality = ANTIALIASED_QUALITY;
    return lf;
}
} // namespace

void picLogo::paintStrip(HDC dc) const
{
    const int h = height(), w = width();
    paintGradient(dc, w, h, forms::translateColor(startColor_), forms::translateColor(endColor_));
    if (h == 0)
        return;
    LOGFONTA lf = fontToLogFont(font_, dc);
    lf.lfEscapement = 900; // reading upwards
    HFONT font = CreateFontIndirectA(&lf);
    if (!font)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, forms::translateColor(textColor_));
    SetBkMode(dc, TRANSPARENT);
    // The bytes must be in the code page of the font's character set, as TextOutA reads them by
    // it; 1251 goes with 204.
    const QByteArray text = vb::encodeCodePageLossy(caption_, 1251);
    int y;
    if (below_) {
        y = h - 16;
    } else {
        const double t = QFontMetricsF(font_.toQFont()).horizontalAdvance(caption_);
        // The text runs upwards from y, so a caption 150 pixels long starts at 166 and ends 16
        // pixels below the top edge.
        y = int(vb::roundHalfEven(t)) + 16;
    }
    TextOutA(dc, 0, y, text.constData(), int(text.size()));
    // The font must be out of the context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

QImage picLogo::render() const
{
    forms::Canvas canvas(nullptr, forms::vbPixels);
    canvas.resize(width(), height());
    paintStrip(canvas.hDC());
    return canvas.windowImage().copy(0, 0, width(), height());
}

void picLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, render());
}

void picLogo::mouseReleaseEvent(QMouseEvent* ev)
{
    // A press that is dragged off the strip and released outside raises no Click.
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()))
        forms::dispatchEvent([&] { emit Click(); });
}

void picLogo::mouseDoubleClickEvent(QMouseEvent* ev)
{
    if (ev->button() == Qt::LeftButton)
        forms::dispatchEvent([&] { emit DblClick(); });
}

} // namespace controls
