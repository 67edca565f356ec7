// System colours, OLE colours, 3-D edges, DrawState, icons, CopyImage and LoadImage.
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/MsImg.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace gdi {

namespace {

// Keeps a table of system colours with their shared brushes and a kind of handle object for icons
// and cursors, and builds the user-level drawing calls on both. Icons enter through createIcon,
// CreateIconIndirect, CopyIcon or LoadImageA, live in the handle table, and are looked up again by
// type on use. Edges and disabled pictures take their colours from the current table, so
// setSysColors affects later drawing. The icon and state painters write pixels straight into the
// context's bitmap within its clip, then notify the context of the touched rectangle.
constexpr DWORD OBJ_ICON_ = 0x7F01;

struct Icon : Object {
    Icon() : Object(OBJ_ICON_) {}
    // Without hasAlpha, the alpha byte is only 0 or 255, taken from the AND mask, and the colour
    // bits under alpha 0 still count: DrawIconEx XORs them onto the screen.
    QImage argb;        // straight ARGB32
    bool hasAlpha = false;
    // Stays null for icons made by createIcon, so code that scales it tests for null first. It
    // must keep the same size as argb, since both are read at the same x and y.
    QImage andMask;     // the AND mask: 1 = keep the screen (Format_Mono), when no alpha
    int hotX = 0, hotY = 0;
    bool cursor = false;
};

// The cast relies on the type tag given to lookup. Callers test the result for null before using
// it.
Icon* iconOf(HICON h) { return static_cast<Icon*>(lookup(h, OBJ_ICON_)); }

SysColorTable& current()
{
    // Starts as a copy of the classic table on first use, so setSysColors can overwrite it while
    // the classic values stay intact for resetSysColors.
    static SysColorTable t = classicSysColors();
    return t;
}

std::array<HBRUSH, 31>& sysBrushes()
{
    // The slots start null and are filled by GetSysColorBrush when an index is first asked for.
    static std::array<HBRUSH, 31> b{};
    return b;
}

} // namespace

// The position of an entry is its COLOR_ index, so the order must not change. Entry 25 has to stay
// even though it has no common name, or the hot-tracked colour and all after it would move down by
// one.
const SysColorTable& classicSysColors()
{
    // The classic scheme of the 3-D era (grey faces, navy highlights).
    static const SysColorTable t = {
        RGB(212, 208, 200), // scroll bar
        RGB(58, 110, 165),  // desktop
        RGB(10, 36, 106),   // active caption
        RGB(128, 128, 128), // inactive caption
        RGB(212, 208, 200), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(212, 208, 200), // active border
        RGB(212, 208, 200), // inactive border
        RGB(128, 128, 128), // application workspace
        RGB(10, 36, 106),   // highlight
        RGB(255, 255, 255), // highlight text
        RGB(212, 208, 200), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(212, 208, 200), // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(64, 64, 64),    // 3-D dark shadow
        RGB(212, 208, 200), // 3-D light
        RGB(0, 0, 0),       // tooltip text
        RGB(255, 255, 225), // tooltip background
        RGB(181, 181, 181), // (25) alternate button face
        RGB(0, 0, 128),     // hot-tracked item
        RGB(166, 202, 240), // gradient of the active caption
        RGB(192, 192, 192), // gradient of the inactive caption
        RGB(10, 36, 106),   // menu highlight
        RGB(212, 208, 200), // menu bar
    };
    return t;
}

void setSysColors(const SysColorTable& table)
{
    current() = table;
    // Brushes already handed out are recoloured in place, so a handle a caller has kept shows the
    // new colour without being fetched again. Slots with no live brush are skipped and get the new
    // colour when created.
    for (size_t i = 0; i < table.size(); ++i)
        if (auto* b = lookupAs<Brush>(sysBrushes()[i], OBJ_BRUSH))
            b->color = table[i];
}

void resetSysColors() { setSysColors(classicSysColors()); }

HICON createIcon(const QImage& argbIn, int hotX, int hotY, bool cursor)
{
    if (argbIn.isNull())
        return nullptr;
    auto ic = std::make_unique<Icon>();
    ic->argb = argbIn.convertToFormat(QImage::Format_ARGB32);
    // Set even for an opaque image, whose converted pixels all have alpha 255. Such icons are
    // therefore blended by DrawIconEx and need no AND mask.
    ic->hasAlpha = true;
    ic->hotX = hotX;
    ic->hotY = hotY;
    ic->cursor = cursor;
    return insert(std::move(ic));
}

QImage iconImage(HICON h)
{
    Icon* ic = iconOf(h);
    // The QImage is returned by value and shares its pixels until one side writes, so changing the
    // result leaves the icon as it was. A bad handle gives a null image.
    return ic ? ic->argb : QImage();
}

SIZE iconSize(HICON h)
{
    Icon* ic = iconOf(h);
    // DrawStateA reads a width of 0 as a bad icon handle.
    return ic ? SIZE{ic->argb.width(), ic->argb.height()} : SIZE{0, 0};
}

bool isCursor(HICON h)
{
    Icon* ic = iconOf(h);
    return ic && ic->cursor;
}

} // namespace gdi

using namespace gdi;

extern "C" {

DWORD GetSysColor(int index)
{
    // An index out of range gives 0, which is also black, so the result alone doesn't show the
    // error. GetSysColorBrush returns null in the same case.
    if (index < 0 || index >= int(current().size()))
        return 0;
    return current()[size_t(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= int(current().size()))
        return nullptr;
    HBRUSH& b = sysBrushes()[size_t(index)];
    // Creates the brush on first use, and again if the stored handle no longer names a live brush.
    // Later calls return the same handle.
    if (!lookupAs<Brush>(b, OBJ_BRUSH)) {
        b = CreateSolidBrush(current()[size_t(index)]);
        // The brush is shared by all callers, so it is marked as a stock object rather than one
        // that belongs to whoever asked for it.
        lookup(b)->stock = true;
    }
    return b;
}

HRESULT OleTranslateColor(DWORD c, HPALETTE palette, COLORREF* out)
{
    COLORREF r;
    // The top byte selects the kind of colour. For example, 0x80000005 is system colour 5, the
    // window colour, and 0x000000FF is plain red because red is the low byte.
    switch (c >> 24) {
    case 0x00: r = c; break;
    case 0x80: {
        // The mask leaves 24 bits, so the index can't be negative and only the upper bound needs a
        // test.
        const int index = static_cast<int>(c & 0xFFFFFF);
        if (index >= int(current().size()))
            return E_INVALIDARG;
        r = current()[size_t(index)];
        break;
    }
    case 0x01: {
        const UINT index = c & 0xFFFF;
        // A palette index has 16 bits. Anything in the third byte makes the value invalid instead
        // of being cut off.
        if ((c & 0xFF0000) != 0)
            return E_INVALIDARG;
        PALETTEENTRY e{};
        HPALETTE pal = palette ? palette : GetStockObject(DEFAULT_PALETTE);
        if (GetPaletteEntries(pal, index, 1, &e) != 1)
            return E_INVALIDARG;
        r = RGB(e.peRed, e.peGreen, e.peBlue);
        break;
    }
    case 0x02: r = c & 0xFFFFFF; break;
    default: return E_INVALIDARG;
    }
    // The result pointer is optional, so a call with null only checks whether the colour can be
    // translated.
    if (out)
        *out = r;
    return S_OK;
}

// ---- 3-D edges -------------------------------------------------------------------------------

namespace {

void line(HDC dc, int l, int t, int r, int b, int sysColor)
{
    // A colour of -1 means that this side isn't drawn. The right and bottom are exclusive, so an
    // empty or reversed rectangle draws nothing.
    if (sysColor < 0 || r <= l || b <= t)
        return;
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

// The colours of one border: left/top and right/bottom, by the border's kind.
struct EdgeColours {
    // -1 stands for no colour; line and ring both test for it, since 0 is a valid system colour
    // index.
    int lt = -1, rb = -1;
};

// The raised bit wins if both are set. The soft style swaps the light shades of a raised border,
// or the dark shades of a sunken one, between this ring and the one from innerColours.
EdgeColours outerColours(UINT edge, bool soft)
{
    if (edge & BDR_RAISEDOUTER)
        return {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    if (edge & BDR_SUNKENOUTER)
        return {soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    return {};
}

EdgeColours innerColours(UINT edge, bool soft)
{
    if (edge & BDR_RAISEDINNER)
        return {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    if (edge & BDR_SUNKENINNER)
        return {soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    return {};
}

// One ring of a border: the right and bottom sides run the full length, the left and top
// sides stop one pixel short of them.
void ring(HDC dc, RECT& rc, const EdgeColours& c, UINT flags)
{
    // A ring without colours also takes no space: rc is left as it was, so the next ring starts at
    // the same edge.
    if (c.lt < 0 && c.rb < 0)
        return;
    // The sides are drawn from these copies, and rc shrinks only afterwards. With all four sides
    // on 0,0,10,10, the top covers x 0 to 8, the bottom x 0 to 9, and rc becomes 1,1,9,9 for the
    // next ring.
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    if (flags & BF_TOP)
        line(dc, l, t, (flags & BF_RIGHT) ? r - 1 : r, t + 1, c.lt);
    if (flags & BF_LEFT)
        line(dc, l, t, l + 1, (flags & BF_BOTTOM) ? b - 1 : b, c.lt);
    if (flags & BF_BOTTOM)
        line(dc, l, b - 1, r, b, c.rb);
    if (flags & BF_RIGHT)
        line(dc, r - 1, t, r, b, c.rb);
    // Only the sides that were asked for move inwards, so a border with just a top keeps its full
    // width inside.
    if (flags & BF_LEFT) ++rc.left;
    if (flags & BF_TOP) ++rc.top;
    if (flags & BF_RIGHT) --rc.right;
    if (flags & BF_BOTTOM) --rc.bottom;
}

} // namespace

BOOL DrawEdge(HDC dc, RECT* rc, UINT edge, UINT flags)
{
    if (!rc || !peekDC(dc))
        return 0;
    // The rings shrink this copy. The caller's rectangle changes only at the end, and only with
    // BF_ADJUST.
    RECT inner = *rc;
    const bool soft = flags & BF_SOFT;
    if (flags & BF_DIAGONAL) {
        // A diagonal line from corner to corner in the outer colours.
        const EdgeColours oc = outerColours(edge, soft);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(oc.rb >= 0 ? oc.rb : COLOR_BTNSHADOW));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, rc->left, rc->bottom - 1, nullptr);
        // LineTo leaves out its end point, so the target lies one step past the corner. For
        // 0,0,10,10 the line runs from 0,9 towards 10,-1 and its last pixel is 9,0.
        LineTo(dc, rc->right, rc->top - 1);
        // The pen must be out of the context before it is deleted, because a selected object is
        // still in use.
        SelectObject(dc, old);
        DeleteObject(pen);
        return 1;
    }
    // If both flags are set, BF_MONO decides the colours. One colour serves all four sides, so the
    // edge has no light direction.
    if (flags & (BF_MONO | BF_FLAT)) {
        const int outer = (flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
        const int innerColour = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE;
        if (edge & BDR_OUTER)
            ring(dc, inner, EdgeColours{outer, outer}, flags);
        if (edge & BDR_INNER)
            ring(dc, inner, EdgeColours{innerColour, innerColour}, flags);
    } else {
        // The outer ring must come first, since it shrinks inner to the place where the inner ring
        // belongs.
        if (edge & BDR_OUTER)
            ring(dc, inner, outerColours(edge, soft), flags);
        if (edge & BDR_INNER)
            ring(dc, inner, innerColours(edge, soft), flags);
    }
    // Fills what the rings have left over, so it must follow them. The test skips a rectangle that
    // the borders have used up.
    if ((flags & BF_MIDDLE) && inner.right > inner.left && inner.bottom > inner.top)
        FillRect(dc, &inner, GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rc = inner;
    return 1;
}

// ---- icons -----------------------------------------------------------------------------------

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info)
        return nullptr;
    Bitmap* mask = lookupBitmapForRead(info->hbmMask);
    // The colour bitmap is optional, the mask isn't. Without colour, the mask holds both halves of
    // a black and white icon.
    Bitmap* colour = lookupBitmapForRead(info->hbmColor);
    if (!mask)
        return nullptr;
    auto ic = std::make_unique<Icon>();
    ic->cursor = !info->fIcon;
    ic->hotX = static_cast<int>(info->xHotspot);
    ic->hotY = static_cast<int>(info->yHotspot);
    const int w = mask->width;
    // A mask without a colour bitmap has the AND half above the XOR half, so a 32 x 64 mask makes
    // a 32 x 32 icon.
    const int h = colour ? colour->height : mask->height / 2;
    if (w <= 0 || h <= 0)
        return nullptr;
    ic->argb = QImage(w, h, QImage::Format_ARGB32);
    ic->andMask = QImage(w, h, QImage::Format_Mono);
    // A 32-bpp bitmap counts as having alpha only if some pixel has a non-zero top byte. If that
    // byte is unused and zero everywhere, reading it as alpha would make the whole icon invisible,
    // so the mask decides instead.
    bool alpha = false;
    if (colour && colour->bpp == 32) {
        for (int y = 0; y < h && !alpha; ++y)
            for (int x = 0; x < w && !alpha; ++x)
                alpha = (colour->row(y)[x * 4 + 3] != 0);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool andBit = y < mask->height && x < mask->width && readRaw(*mask, x, y);
            uint32_t c;
            if (colour) {
                c = (x < colour->width && y < colour->height) ? bgrx(readPixel(*colour, x, y)) : 0;
                if (alpha)
                    c |= uint32_t(colour->row(y)[x * 4 + 3]) << 24;
            } else {
                // The XOR bit lies h rows below the AND bit: in a 32 x 64 mask, the pixel at row 3
                // takes its XOR bit from row 35.
                const bool xorBit = (y + h) < mask->height && readRaw(*mask, x, y + h);
                c = xorBit ? 0xFFFFFF : 0;
            }
            ic->andMask.setPixel(x, y, andBit ? 1 : 0);
            // The mask becomes alpha 0 or 255, but the colour bits stay. A white pixel with its
            // AND bit set is kept as 0x00FFFFFF, which DrawIconEx uses to invert the screen.
            if (!alpha)
                c = (c & 0xFFFFFF) | (andBit ? 0u : 0xFF000000u);
            ic->argb.setPixel(x, y, c);
        }
    }
    ic->hasAlpha = alpha;
    return insert(std::move(ic));
}

BOOL GetIconInfo(HICON h, ICONINFO* info)
{
    Icon* ic = iconOf(h);
    if (!ic || !info)
        return 0;
    const int w = ic->argb.width(), hh = ic->argb.height();
    // Both bitmaps are new and pass to the caller, who must delete them. They hold copies, so they
    // stay valid after the icon is destroyed.
    HBITMAP mask = CreateBitmap(w, hh, 1, 1, nullptr);
    HBITMAP colour = createBitmap(w, hh, 32, false);
    Bitmap* m = lookupBitmap(mask);
    Bitmap* c = lookupBitmap(colour);
    // If either bitmap is missing, both handles are released and info is left untouched.
    if (!m || !c) {
        DeleteObject(mask);
        DeleteObject(colour);
        return 0;
    }
    for (int y = 0; y < hh; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(ic->argb.constScanLine(y));
        uint8_t* d = c->row(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t a = qAlpha(s[x]);
            const bool transparent = ic->hasAlpha ? a == 0 : (ic->andMask.pixelIndex(x, y) != 0);
            writeRaw(*m, x, y, transparent ? 1 : 0);
            // The colour bitmap holds black where the mask keeps the screen.
            const uint32_t p = transparent && !ic->hasAlpha ? 0 : (s[x] & 0xFFFFFF);
            std::memcpy(d + x * 4, &p, 4);
            // Without alpha the top byte stays 0, so passing these bitmaps to CreateIconIndirect
            // finds no alpha and goes by the mask again.
            if (ic->hasAlpha)
                d[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    info->fIcon = ic->cursor ? 0 : 1;
    info->xHotspot = static_cast<DWORD>(ic->hotX);
    info->yHotspot = static_cast<DWORD>(ic->hotY);
    info->hbmMask = mask;
    info->hbmColor = colour;
    return 1;
}

BOOL DestroyIcon(HICON h)
{
    // The type is checked first, so a handle of another kind isn't removed by this call.
    if (!iconOf(h))
        return 0;
    remove(h);
    return 1;
}

BOOL DestroyCursor(HCURSOR h) { return DestroyIcon(h); }

HICON CopyIcon(HICON h)
{
    Icon* ic = iconOf(h);
    if (!ic)
        return nullptr;
    auto copy = std::make_unique<Icon>(*ic);
    // The copied object still carries the source's handle and stock mark. Both are cleared so that
    // insert registers it as an object of its own; the pixels stay shared until one of the icons
    // changes.
    copy->handle = nullptr;
    copy->stock = false;
    return insert(std::move(copy));
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH, UINT flags)
{
    DC* dc = lookupDC(hdc);
    Icon* ic = iconOf(h);
    if (!dc || !ic)
        return 0;
    // With no bitmap, or on the screen surface, there is nothing to write to, and the call still
    // reports success.
    if (!dc->bitmap || dc->surface == Surface::Screen)
        return 1;
    if (flags == 0)
        flags = DI_NORMAL;
    QImage img = ic->argb;
    QImage andMask = ic->andMask;
    if (cx <= 0 || (flags & DI_DEFAULTSIZE))
        cx = img.width();
    if (cy <= 0 || (flags & DI_DEFAULTSIZE))
        cy = img.height();
    if (cx != img.width() || cy != img.height()) {
        // Fast scaling picks existing pixels and doesn't mix them. Blended colours would spoil the
        // XOR step, and the mask has to stay a plain yes or no.
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!andMask.isNull())
            andMask = andMask.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    Bitmap& b = *dc->bitmap;
    const int ox = x + dc->origin.x, oy = y + dc->origin.y;
    // The clip is cut to the icon's own rectangle, which keeps px - ox and py - oy inside the
    // scaled image.
    const QRegion clip = clipOf(*dc).intersected(QRect(ox, oy, cx, cy));
    for (const QRect& r : clip) {
        for (int py = r.top(); py <= r.bottom(); ++py) {
            const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(py - oy));
            for (int px = r.left(); px <= r.right(); ++px) {
                const QRgb src = s[px - ox];
                const COLORREF under = readPixel(b, px, py);
                COLORREF out = under;
                if (ic->hasAlpha) {
                    if (!(flags & DI_IMAGE))
                        continue;
                    const int a = qAlpha(src);
                    if (a == 0)
                        continue;
                    // Adding 127 before dividing by 255 rounds to the nearest value. For s_ = 200,
                    // d_ = 100 and a = 128, the sum is 38427 and the result 150.
                    auto mix = [a](int s_, int d_) { return (s_ * a + d_ * (255 - a) + 127) / 255; };
                    out = RGB(mix(qRed(src), GetRValue(under)), mix(qGreen(src), GetGValue(under)),
                              mix(qBlue(src), GetBValue(under)));
                } else {
                    const bool keep = andMask.pixelIndex(px - ox, py - oy) != 0;
                    uint32_t d = bgrx(under);
                    // The classic two steps: AND with the mask, then XOR with the image. Where the
                    // mask bit is 0, the screen goes black and takes the image colour; where it is
                    // 1, black leaves the screen alone and white inverts it.
                    if (flags & DI_MASK)
                        d = keep ? d : 0;
                    if (flags & DI_IMAGE)
                        d ^= (keep ? (src & 0xFFFFFF) : (src & 0xFFFFFF));
                    out = colorref(d & 0xFFFFFF);
                }
                writePixel(b, px, py, out);
            }
        }
    }
    dc->notify(ox, oy, ox + cx, oy + cy);
    return 1;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

// ---- DrawState -------------------------------------------------------------------------------

BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, intptr_t data, uintptr_t, int x, int y, int cx, int cy,
                UINT flags)
{
    DC* dc = lookupDC(hdc);
    if (!dc)
        return 0;
    // The low four bits hold the kind of picture and the bits above them its state, so the two are
    // decoded separately.
    const UINT type = flags & 0xF;
    // The picture, drawn into a 32-bpp work surface of its size.
    QImage pic;
    if (type == DST_BITMAP) {
        Bitmap* b = lookupBitmapForRead(reinterpret_cast<HBITMAP>(data));
        if (!b)
            return 0;
        if (cx <= 0) cx = b->width;
        if (cy <= 0) cy = b->height;
        pic = QImage(cx, cy, QImage::Format_RGB32);
        // White means no shape to the painter below, so any part of the requested size beyond the
        // bitmap stays transparent.
        pic.fill(Qt::white);
        for (int yy = 0; yy < std::min(cy, b->height); ++yy)
            rowToBGRX(*b, yy, 0, std::min(cx, b->width), reinterpret_cast<uint32_t*>(pic.scanLine(yy)));
    } else if (type == DST_ICON) {
        const SIZE s = iconSize(reinterpret_cast<HICON>(data));
        if (s.cx == 0)
            return 0;
        if (cx <= 0) cx = s.cx;
        if (cy <= 0) cy = s.cy;
    } else if (type == DST_COMPLEX && proc) {
        // A callback has no natural size to fall back on, so the caller must give both dimensions.
        if (cx <= 0 || cy <= 0)
            return 0;
    } else {
        return 0; // text states are drawn by the caller's own text output
    }
    // DSS_RIGHT is removed because it isn't a drawing state; left in, it would keep a normal
    // picture from matching DSS_NORMAL.
    const UINT state = flags & 0xFFF0 & ~DSS_RIGHT;
    if (state == DSS_NORMAL) {
        if (type == DST_ICON)
            return DrawIcon(hdc, x, y, reinterpret_cast<HICON>(data));
        if (type == DST_COMPLEX)
            return proc(hdc, data, 0, cx, cy);
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HBITMAP>(data));
        BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return 1;
    }
    if (type == DST_ICON || type == DST_COMPLEX) {
        // Render onto white first, so the shape is what is not white.
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP bmp = createBitmap(cx, cy, 32, false);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT all{0, 0, cx, cy};
        FillRect(mem, &all, GetStockObject(WHITE_BRUSH));
        if (type == DST_ICON)
            DrawIcon(mem, 0, 0, reinterpret_cast<HICON>(data));
        else
            proc(mem, data, 0, cx, cy);
        // Takes a deep copy, because the bitmap that holds these pixels is deleted just below.
        pic = lookupBitmapForRead(bmp)->image().copy();
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    if (!dc->bitmap || dc->surface == Surface::Screen)
        return 1;
    // The shape: every pixel that is not white (white stays transparent).
    auto paint = [&](int dx, int dy, COLORREF colour) {
        Bitmap& b = *dc->bitmap;
        const int ox = x + dc->origin.x + dx, oy = y + dc->origin.y + dy;
        const QRegion clip = clipOf(*dc).intersected(QRect(ox, oy, cx, cy));
        for (const QRect& r : clip)
            for (int py = r.top(); py <= r.bottom(); ++py) {
                const QRgb* s = reinterpret_cast<const QRgb*>(pic.constScanLine(py - oy));
                for (int px = r.left(); px <= r.right(); ++px)
                    if ((s[px - ox] & 0xFFFFFF) != 0xFFFFFF)
                        writePixel(b, px, py, colour);
            }
        dc->notify(ox, oy, ox + cx, oy + cy);
    };
    if (state & DSS_DISABLED) {
        // The light copy goes down first, one pixel right and below, and the shadow copy covers
        // it. Only a light rim remains visible, which gives the engraved look; the other order
        // would hide part of the dark shape.
        paint(1, 1, GetSysColor(COLOR_3DHILIGHT));
        paint(0, 0, GetSysColor(COLOR_3DSHADOW));
    } else if (state & DSS_MONO) {
        Brush* br = lookupAs<Brush>(brush, OBJ_BRUSH);
        // The brush gives the colour if it is a valid one, otherwise the context's text colour is
        // used.
        paint(0, 0, br ? br->color : dc->textColor);
    } else if (state & DSS_UNION) {
        // A dithered look: the shape's pixels at every other position in the shadow colour.
        paint(0, 0, GetSysColor(COLOR_3DSHADOW));
    }
    return 1;
}

// ---- CopyImage and LoadImage ------------------------------------------------------------------

HGDIOBJ CopyImage(HGDIOBJ image, UINT type, int cx, int cy, UINT flags)
{
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        Icon* ic = iconOf(image);
        if (!ic)
            return nullptr;
        HICON copy = CopyIcon(image);
        if (copy && (cx > 0 || cy > 0)) {
            Icon* c = iconOf(copy);
            // A dimension of zero or less keeps its present size, without regard to proportions: a
            // 32 x 32 icon with cx 16 and cy 0 becomes 16 x 32.
            c->argb = c->argb.scaled(cx > 0 ? cx : c->argb.width(), cy > 0 ? cy : c->argb.height());
            // Runs after the image is scaled and takes its new size, so picture and mask stay
            // equal in size.
            if (!c->andMask.isNull())
                c->andMask = c->andMask.scaled(c->argb.size());
        }
        if (flags & LR_COPYDELETEORG)
            DestroyIcon(image);
        return copy;
    }
    if (type != IMAGE_BITMAP)
        return nullptr;
    Bitmap* src = lookupBitmapForRead(image);
    if (!src)
        return nullptr;
    const int w = cx > 0 ? cx : src->width;
    const int h = cy > 0 ? cy : src->height;
    int bpp = src->bpp;
    bool dib = src->dibSection;
    bool bottomUp = src->bottomUp;
    // Settles the format of the copy: monochrome comes first, a device source keeps its depth but
    // becomes top-down, and LR_CREATEDIBSECTION keeps the source's layout.
    if (flags & LR_MONOCHROME) {
        bpp = 1;
        dib = false;
    } else if (!(flags & LR_CREATEDIBSECTION) && !src->dibSection) {
        bottomUp = false;
    } else if (!(flags & LR_CREATEDIBSECTION) && src->dibSection) {
        // A copy without LR_CREATEDIBSECTION is a device bitmap of the screen's format.
        bpp = 32;
        dib = false;
        bottomUp = false;
    }
    // Sharing works only if size, depth and row order all match, since the bytes are then used as
    // they are. Any difference goes through the stretch below.
    if (w == src->width && h == src->height && bpp == src->bpp && bottomUp == src->bottomUp) {
        // The same pixels: the copy shares them until one of the two is drawn on.
        HGDIOBJ h2 = shareBitmap(image, dib);
        // The original is deleted only once a copy exists, so a failed copy leaves the caller's
        // bitmap in place.
        if ((flags & LR_COPYDELETEORG) && h2)
            DeleteObject(image);
        return h2;
    }
    auto out = makeBitmap(w, h, bpp, bottomUp);
    if (!out)
        return nullptr;
    out->dibSection = dib;
    // Colour table entries keep their meaning only at the same depth, so the table isn't carried
    // over to another one.
    if (bpp <= 8 && bpp == src->bpp)
        out->colors = src->colors;
    std::memcpy(out->masks, src->masks, sizeof out->masks);
    {
        // A temporary context lets the ordinary stretch code convert size, depth and row order in
        // one pass. It only borrows the bitmap, which out still owns.
        DC tmp;
        initDC(tmp);
        tmp.bitmap = out.get();
        // This mode drops surplus rows and columns when shrinking, where the default mode would
        // combine them.
        tmp.stretchMode = COLORONCOLOR;
        stretchCore(tmp, 0, 0, w, h, *src, nullptr, 0, 0, src->width, src->height, SRCCOPY);
        // Ends the loan before tmp is destroyed; out is handed to the handle table next.
        tmp.bitmap = nullptr;
    }
    HGDIOBJ h2 = insert(std::move(out));
    if ((flags & LR_COPYDELETEORG) && h2)
        DeleteObject(image);
    return h2;
}

HGDIOBJ LoadImageA(uintptr_t, const char* name, UINT type, int cx, int cy, UINT flags)
{
    if (!name || !(flags & LR_LOADFROMFILE))
        return nullptr;
    const QString path = QString::fromUtf8(name);
    if (type == IMAGE_BITMAP) {
        HBITMAP b = loadBmpFile(path);
        if (!b)
            return nullptr;
        // Without LR_CREATEDIBSECTION the loaded bitmap is turned into a device bitmap, and a
        // requested size needs a stretch. Both go through CopyImage, and the first bitmap is then
        // deleted whether or not the copy succeeded.
        if (!(flags & LR_CREATEDIBSECTION) || cx > 0 || cy > 0) {
            HGDIOBJ c = CopyImage(b, IMAGE_BITMAP, cx, cy, flags & LR_CREATEDIBSECTION);
            DeleteObject(b);
            return c;
        }
        return b;
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        QImage img(path);
        if (img.isNull())
            return nullptr;
        if (cx > 0 || cy > 0)
            img = img.scaled(cx > 0 ? cx : img.width(), cy > 0 ? cy : img.height());
        // The image comes in through QImage, so the icon always uses alpha, and the hot spot is
        // set to the top left corner.
        return createIcon(img, 0, 0, type == IMAGE_CURSOR);
    }
    return nullptr;
}

} // extern "C"
