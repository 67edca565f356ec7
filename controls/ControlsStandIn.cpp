// STAND-IN: see ControlsStandIn.h.
#include "controls/ControlsStandIn.h"

#include <QPainter>

namespace controls::standin {

namespace {
// Packs red into the low byte, as a COLORREF does: rgb(10, 36, 106) is 0x6A240A.
constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r | (g << 8) | (b << 16)); }
// The classic scheme, by system colour index.
constexpr std::uint32_t kSys[] = {
    rgb(212, 208, 200), rgb(58, 110, 165), rgb(10, 36, 106),   rgb(128, 128, 128), // 0-3
    rgb(212, 208, 200), rgb(255, 255, 255), rgb(0, 0, 0),      rgb(0, 0, 0),       // 4-7
    rgb(0, 0, 0),       rgb(255, 255, 255), rgb(212, 208, 200), rgb(212, 208, 200), // 8-11
    rgb(128, 128, 128), rgb(10, 36, 106),   rgb(255, 255, 255), rgb(212, 208, 200), // 12-15
    rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),      rgb(212, 208, 200), // 16-19
    rgb(255, 255, 255), rgb(64, 64, 64),    rgb(212, 208, 200), rgb(0, 0, 0),       // 20-23
    rgb(255, 255, 225),                                                          // 24
};
} // namespace

std::uint32_t translateColor(std::uint32_t color)
{
    // A top byte of exactly 0x80 marks a system colour whose low 16 bits are the index into kSys:
    // 0x8000000F is entry 15, rgb(212, 208, 200). An index past the table gives black; with other
    // values the top byte is dropped.
    if ((color & 0xFF000000u) == 0x80000000u) {
        std::uint32_t i = color & 0xFFFFu;
        return i < sizeof kSys / sizeof kSys[0] ? kSys[i] : 0;
    }
    return color & 0xFFFFFFu;
}

QColor toQColor(std::uint32_t color)
{
    std::uint32_t c = translateColor(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The lambda holds the coordinates by reference, so once they are moved inwards below, the same
// call draws the inner ring. Bottom and right are filled after top and left and therefore own the
// corners they share.
void drawEdge(QPainter& p, int l, int t, int r, int b, unsigned edge, unsigned flags)
{
    const QColor hilight = toQColor(0x80000014u), light = toQColor(0x80000016u);
    const QColor shadow = toQColor(0x80000010u), dark = toQColor(0x80000015u);
    auto frame = [&](const QColor& tl, const QColor& br) {
        // A rectangle used up by the outer ring gets no inner one.
        if (r - l <= 0 || b - t <= 0)
            return;
        if (flags & BF_TOP) p.fillRect(QRect(l, t, r - l, 1), tl);
        if (flags & BF_LEFT) p.fillRect(QRect(l, t, 1, b - t), tl);
        if (flags & BF_BOTTOM) p.fillRect(QRect(l, b - 1, r - l, 1), br);
        if (flags & BF_RIGHT) p.fillRect(QRect(r - 1, t, 1, b - t), br);
    };
    // Outer border, then inner border one pixel in.
    if (edge & BDR_RAISEDOUTER) frame(light, dark);
    else if (edge & BDR_SUNKENOUTER) frame(shadow, hilight);
    // A side without its flag is not drawn and takes no room: 0, 0, 20, 20 with BF_RECT leaves 1,
    // 1, 19, 19, with BF_TOP alone 0, 1, 20, 20.
    if (flags & BF_LEFT) ++l;
    if (flags & BF_TOP) ++t;
    if (flags & BF_RIGHT) --r;
    if (flags & BF_BOTTOM) --b;
    if (edge & BDR_RAISEDINNER) frame(hilight, shadow);
    else if (edge & BDR_SUNKENINNER) frame(dark, light);
}

void drawDisabled(QPainter& p, int x, int y, const QImage& picture)
{
    if (picture.isNull())
        return;
    // The loop below reads scan lines as QRgb, which needs this 32-bit format.
    QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    auto mask = [&](const QColor& c) {
        QImage m(src.size(), QImage::Format_ARGB32);
        m.fill(Qt::transparent);
        for (int yy = 0; yy < src.height(); ++yy) {
            const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(yy));
            QRgb* d = reinterpret_cast<QRgb*>(m.scanLine(yy));
            for (int xx = 0; xx < src.width(); ++xx) {
                QRgb px = s[xx];
                bool white = qRed(px) == 255 && qGreen(px) == 255 && qBlue(px) == 255;
                // Pixels at least half opaque and not pure white take the full colour; the rest
                // stay transparent, so the mask has hard edges.
                if (qAlpha(px) >= 128 && !white)
                    d[xx] = c.rgb();
            }
        }
        return m;
    };
    // The highlight goes first; the shadow copy then covers it except along the lower right edges,
    // which gives the embossed look.
    p.drawImage(x + 1, y + 1, mask(toQColor(0x80000014u)));
    p.drawImage(x, y, mask(toQColor(0x80000010u)));
}

} // namespace controls::standin
