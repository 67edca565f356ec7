#pragma once
// STAND-IN, to be replaced by the forms and GDI layers as they land (platform/forms,
// platform/gdi): the screen's twips per pixel, the classic system colours, and the two
// drawing calls the controls need (a 3-D edge and the disabled, embossed picture), done with
// QPainter. Nothing here is used outside controls/.
#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdint>

class QPainter;

namespace controls::standin {

inline constexpr int kTwipsPerPixel = 15;

// A colour value of the program (red in the low byte), or a system colour &H8000xxxx,
// translated to its present value (the classic scheme).
std::uint32_t translateColor(std::uint32_t color);
QColor toQColor(std::uint32_t color);

// 3-D edges as the system draws them.
enum : unsigned {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};
enum : unsigned { BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF };
// rect: left, top, right, bottom with right and bottom exclusive.
void drawEdge(QPainter& p, int left, int top, int right, int bottom, unsigned edge, unsigned flags);

// The disabled look of a picture: its non-white shapes in the highlight colour one pixel
// down and right, then in the shadow colour; white stays transparent.
void drawDisabled(QPainter& p, int x, int y, const QImage& picture);

} // namespace controls::standin
