#include "controls/picLogo.h"

#include "controls/ControlColors.h"
#include "platform/runtime/Conv.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {


picLogo::picLogo(QWidget* parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16); // 12 pt at 96 dots per inch
    f.setBold(true);
    setFont(f);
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

void picLogo::paintGradient(QPainter& p, int w, int h, std::uint32_t start, std::uint32_t end)
{
    const int s[3] = {int(start & 0xFF), int((start >> 8) & 0xFF), int((start >> 16) & 0xFF)};
    const int e[3] = {int(end & 0xFF), int((end >> 8) & 0xFF), int((end >> 16) & 0xFF)};
    int step = h / 255;
    if (step == 0)
        step = 1;
    int cur[3] = {s[0], s[1], s[2]};
    int bottom = h;
    for (int o = h; o >= 0; o -= step) {
        const int top = bottom - step;
        // FillRect: the right and bottom edges are not filled.
        p.fillRect(QRect(0, top, w, bottom - top), QColor(cur[0], cur[1], cur[2]));
        bottom = top;
        if (h == 0)
            return; // the colour step divides by the height: the paint ends here
        for (int c = 0; c < 3; ++c)
            cur[c] = int(vb::roundHalfEven(s[c] + double(h - o) * (e[c] - s[c]) / h));
    }
}

void picLogo::paintStrip(QPainter& p) const
{
    const int h = height(), w = width();
    paintGradient(p, w, h, forms::translateColor(startColor_),
                  forms::translateColor(endColor_));
    if (h == 0)
        return;
    // The caption, turned to read upwards.
    p.save();
    p.setFont(font());
    p.setPen(qcolor(textColor_));
    const QFontMetrics fm(font());
    const int y = below_ ? h - 16 : int(vb::roundHalfEven(fm.horizontalAdvance(caption_))) + 16;
    p.translate(0, y);
    p.rotate(-90);
    p.drawText(QPoint(0, fm.ascent()), caption_);
    p.restore();
}

void picLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintStrip(p);
}

void picLogo::mouseReleaseEvent(QMouseEvent* ev)
{
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()))
        emit Click();
}

void picLogo::mouseDoubleClickEvent(QMouseEvent* ev)
{
    if (ev->button() == Qt::LeftButton)
        emit DblClick();
}

} // namespace controls
