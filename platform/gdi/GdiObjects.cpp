// Pens, brushes, stock objects, the modes of a context, palettes, regions and clipping,
// rectangles and MulDiv.
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiShapes.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {

// Handles sit at the index of their stock constant, so GetStockObject reads a slot with no search.
// A slot that stock() does not fill, such as 9, stays null, and null is what the caller gets for
// it. The size 20 must agree with the bound tested in GetStockObject.
struct Stock {
    HGDIOBJ obj[20] = {};
};

HGDIOBJ makeStockBrush(UINT style, COLORREF c)
{
    auto b = std::make_unique<Brush>();
    b->style = style;
    b->color = c;
    b->stock = true;
    return insert(std::move(b));
}

HGDIOBJ makeStockPen(UINT style, COLORREF c)
{
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->color = c;
    p->stock = true;
    return insert(std::move(p));
}

// The face is kept twice: cut to LF_FACESIZE - 1 bytes in the LOGFONT and whole in the QString.
// Pitch 1 is fixed and 2 is variable. The height follows the LOGFONT rule: positive is the cell
// height, negative the character height without internal leading.
HGDIOBJ makeStockFont(const char* face, int height, bool fixed)
{
    auto f = std::make_unique<Font>();
    f->log.lfHeight = height;
    f->log.lfWeight = 400;
    f->log.lfCharSet = 0;
    f->log.lfPitchAndFamily = fixed ? 1 : 2;
    std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
    f->face = QString::fromUtf8(face);
    f->stock = true;
    return insert(std::move(f));
}

// The table is built on the first call, and the static initialiser runs once even if several
// threads arrive together. It is held by a pointer that is not freed, so the handles outlast the
// destruction of other statics at exit.
Stock& stock()
{
    static Stock* s = [] {
        auto* st = new Stock;
        st->obj[WHITE_BRUSH] = makeStockBrush(BS_SOLID, 0xFFFFFF);
        st->obj[LTGRAY_BRUSH] = makeStockBrush(BS_SOLID, 0xC0C0C0);
        st->obj[GRAY_BRUSH] = makeStockBrush(BS_SOLID, 0x808080);
        st->obj[DKGRAY_BRUSH] = makeStockBrush(BS_SOLID, 0x404040);
        st->obj[BLACK_BRUSH] = makeStockBrush(BS_SOLID, 0);
        st->obj[NULL_BRUSH] = makeStockBrush(BS_NULL, 0);
        st->obj[WHITE_PEN] = makeStockPen(PS_SOLID, 0xFFFFFF);
        st->obj[BLACK_PEN] = makeStockPen(PS_SOLID, 0);
        st->obj[NULL_PEN] = makeStockPen(PS_NULL, 0);
        st->obj[OEM_FIXED_FONT] = makeStockFont("Terminal", 12, true);
        st->obj[ANSI_FIXED_FONT] = makeStockFont("Courier", 13, true);
        st->obj[ANSI_VAR_FONT] = makeStockFont("MS Sans Serif", 13, false);
        st->obj[SYSTEM_FONT] = makeStockFont("System", 16, false);
        st->obj[DEVICE_DEFAULT_FONT] = makeStockFont("System", 16, false);
        st->obj[SYSTEM_FIXED_FONT] = makeStockFont("Fixedsys", 15, true);
        st->obj[DEFAULT_GUI_FONT] = makeStockFont("MS Shell Dlg", -11, false);
        {
            // The colours change layout here: RGBQUAD stores blue first, PALETTEENTRY red first,
            // so the fields are copied by name and not as a block.
            auto p = std::make_unique<Palette>();
            for (const RGBQUAD& q : defaultPalette())
                p->entries.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
            p->stock = true;
            st->obj[DEFAULT_PALETTE] = insert(std::move(p));
        }
        {
            // These two objects get flags and no colour. The colour belongs to each context
            // (dcBrushColor, dcPenColor) and is set by SetDCBrushColor and SetDCPenColor, so one
            // shared handle can paint differently on two contexts.
            auto b = std::make_unique<Brush>();
            b->stock = true;
            b->dcBrush = true;
            st->obj[DC_BRUSH] = insert(std::move(b));
            auto p = std::make_unique<Pen>();
            p->stock = true;
            p->dcPen = true;
            st->obj[DC_PEN] = insert(std::move(p));
        }
        return st;
    }();
    return *s;
}

} // namespace

// Gives a context its first pen, brush, font and palette by writing the handles straight into the
// fields. The first context to arrive here, or the first GetStockObject call with a valid index,
// causes the whole stock table to be made.
void initDC(DC& dc)
{
    Stock& s = stock();
    dc.pen = s.obj[BLACK_PEN];
    dc.brush = s.obj[WHITE_BRUSH];
    dc.font = s.obj[SYSTEM_FONT];
    dc.palette = s.obj[DEFAULT_PALETTE];
}

// The table rows are red, green, blue and are turned round for RGBQUAD: {128, 0, 0} becomes blue
// 0, green 0, red 128. The order and the count of 20 matter, because halftonePalette puts entries
// 0 to 9 at its start and 10 to 19 at its end.
const std::vector<RGBQUAD>& defaultPalette()
{
    static const std::vector<RGBQUAD> p = [] {
        static const uint8_t c[20][3] = {
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
            {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
            {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255},
            {0, 255, 255}, {255, 255, 255}};
        std::vector<RGBQUAD> v;
        for (auto& e : c)
            v.push_back(RGBQUAD{e[2], e[1], e[0], 0});
        return v;
    }();
    return p;
}

// This is not a prefix of the 20-colour table: the greys stand at 7 (128) and 8 (192), and bright
// red is index 9 here but 13 there. An index for one table must not be used with the other.
const std::vector<RGBQUAD>& defaultPalette16()
{
    static const std::vector<RGBQUAD> p = [] {
        static const uint8_t c[16][3] = {
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
            {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
            {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        std::vector<RGBQUAD> v;
        for (auto& e : c)
            v.push_back(RGBQUAD{e[2], e[1], e[0], 0});
        return v;
    }();
    return p;
}

// The parts add up to 10 + 216 + 20 + 10 = 256 entries, and CreateHalftonePalette reads exactly
// that many. A cube colour lies at 10 + 36r + 6g + b in steps of 51: r=1, g=2, b=3 gives index 61,
// the colour (51, 102, 153).
const std::vector<RGBQUAD>& halftonePalette()
{
    // The first and last ten entries are the static colours; between them the 6x6x6 colour
    // cube and twenty greys.
    static const std::vector<RGBQUAD> p = [] {
        std::vector<RGBQUAD> v;
        const auto& d = defaultPalette();
        for (int i = 0; i < 10; ++i)
            v.push_back(d[size_t(i)]);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    v.push_back(RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0});
        for (int i = 1; i <= 20; ++i) {
            // Dividing by 21 leaves out pure black and white, which the static colours already
            // hold: i=1 gives 265 / 21 = 12 and i=20 gives 5110 / 21 = 243.
            const BYTE g = static_cast<BYTE>((i * 255 + 10) / 21);
            v.push_back(RGBQUAD{g, g, g, 0});
        }
        for (int i = 10; i < 20; ++i)
            v.push_back(d[size_t(i)]);
        return v;
    }();
    return p;
}

} // namespace gdi

using namespace gdi;

extern "C" {

HGDIOBJ GetStockObject(int which)
{
    if (which < 0 || which >= 20)
        return nullptr;
    return stock().obj[which];
}

// ---- pens and brushes ------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto p = std::make_unique<Pen>();
    p->style = static_cast<UINT>(style);
    // A width of 0 is kept as it is, and a negative width becomes 0. Either one counts as thin in
    // the test below, so the pen keeps its dashes.
    p->width = std::max(width, 0);
    p->color = color;
    // Styled pens wider than one pixel are drawn solid.
    const UINT s = p->style & PS_STYLE_MASK;
    if (p->width > 1 && s >= PS_DASH && s <= PS_DASHDOTDOT)
        p->style = (p->style & ~PS_STYLE_MASK) | PS_SOLID;
    // Styles past PS_INSIDEFRAME are not supported by this call and fall back to solid. The
    // assignment replaces the whole style word, where the line above changes only the style bits.
    if (s > PS_INSIDEFRAME)
        p->style = PS_SOLID;
    return insert(std::move(p));
}

// Only the x of the width point is used; y is ignored, as the LOGPEN rule says.
HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp)
        return nullptr;
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

// The two unnamed parameters are the custom dash array, which is ignored. The brush gives only its
// colour, so a hatched or patterned brush yields a plain pen of lbColor. Unlike in CreatePen, the
// smallest width is 1.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    if (!brush)
        return nullptr;
    auto p = std::make_unique<Pen>();
    // The geometric bit stays: a cosmetic pen is one pixel wide whatever the transform.
    p->style = style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_GEOMETRIC);
    p->width = static_cast<int>(std::max<DWORD>(width, 1));
    p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    // A null brush makes a null pen, and the whole style is replaced, so the geometric, cap and
    // join bits go as well. The type stays OBJ_EXTPEN.
    if (brush->lbStyle == BS_NULL)
        p->style = PS_NULL;
    p->type = OBJ_EXTPEN;
    return insert(std::move(p));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_unique<Brush>();
    b->style = BS_SOLID;
    b->color = color;
    return insert(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = hatch;
    return insert(std::move(b));
}

// The pixels are copied into the brush, so later drawing on the bitmap, or its deletion, does not
// change the pattern.
HBRUSH CreatePatternBrush(HBITMAP bmp)
{
    Bitmap* src = lookupBitmap(bmp);
    if (!src)
        return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    b->patternWidth = src->width;
    b->patternHeight = src->height;
    // Only a one-bit bitmap that is not a DIB section counts as monochrome. Its raw bits are
    // stored one per byte, without colours. A one-bit DIB section takes the other branch and is
    // converted to coloured pixels.
    b->monoPattern = src->bpp == 1 && !src->dibSection;
    const size_t n = size_t(src->width) * size_t(src->height);
    if (b->monoPattern) {
        b->monoBits.resize(n);
        for (int y = 0; y < src->height; ++y)
            for (int x = 0; x < src->width; ++x)
                b->monoBits[size_t(y) * src->width + x] = static_cast<uint8_t>(readRaw(*src, x, y));
    } else {
        b->pattern.resize(n);
        for (int y = 0; y < src->height; ++y)
            rowToBGRX(*src, y, 0, src->width, b->pattern.data() + size_t(y) * src->width);
    }
    return insert(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return nullptr;
    // lbHatch has two meanings: a hatch index for BS_HATCHED and a bitmap handle for BS_PATTERN. A
    // style not listed here gives null.
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
        auto b = std::make_unique<Brush>();
        b->style = BS_NULL;
        return insert(std::move(b));
    }
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    }
    return nullptr;
}

COLORREF SetDCBrushColor(HDC h, COLORREF color)
{
    DC* dc = peekDC(h);
    if (!dc)
        return CLR_INVALID;
    const COLORREF old = dc->dcBrushColor;
    dc->dcBrushColor = color;
    return old;
}

COLORREF SetDCPenColor(HDC h, COLORREF color)
{
    DC* dc = peekDC(h);
    if (!dc)
        return CLR_INVALID;
    const COLORREF old = dc->dcPenColor;
    dc->dcPenColor = color;
    return old;
}

// ---- modes -------------------------------------------------------------------------------------

#define GDI_MODE(Set, Get, field, type, ok, bad)           \
    type Set(HDC h, type v)                                \
    {                                                      \
        DC* dc = peekDC(h);                                \
        if (!dc || !(ok))                                  \
            return bad;                                    \
        const type old = static_cast<type>(dc->field);     \
        dc->field = v;                                     \
        return old;                                        \
    }                                                      \
    type Get(HDC h)                                        \
    {                                                      \
        DC* dc = peekDC(h);                                \
        return dc ? static_cast<type>(dc->field) : bad;    \
    }

// Each line below makes a setter and a getter for one field. The fifth argument is a test on the
// new value v. If it fails, or there is no context, the field stays as it was and the last
// argument is returned: 0 for the modes, CLR_INVALID for the colours. Colours are stored without a
// check.
GDI_MODE(SetROP2, GetROP2, rop2, int, v >= R2_BLACK && v <= R2_WHITE, 0)
GDI_MODE(SetBkMode, GetBkMode, bkMode, int, v == TRANSPARENT || v == OPAQUE, 0)
GDI_MODE(SetBkColor, GetBkColor, bkColor, COLORREF, true, CLR_INVALID)
GDI_MODE(SetTextColor, GetTextColor, textColor, COLORREF, true, CLR_INVALID)
GDI_MODE(SetPolyFillMode, GetPolyFillMode, polyFillMode, int, v == ALTERNATE || v == WINDING, 0)
#undef GDI_MODE

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old)
{
    DC* dc = peekDC(h);
    if (!dc)
        return 0;
    if (old)
        *old = dc->brushOrg;
    dc->brushOrg = POINT{x, y};
    return 1;
}

BOOL GetCurrentPositionEx(HDC h, POINT* pt)
{
    DC* dc = peekDC(h);
    if (!dc || !pt)
        return 0;
    *pt = dc->position;
    return 1;
}

int SaveDC(HDC h)
{
    DC* dc = peekDC(h);
    if (!dc)
        return 0;
    // The values are matched to DCState by position, so a field added to or moved in that struct
    // must be changed here at the same place. The separate flag tells "no clip region" from "an
    // empty clip region", which would otherwise look the same.
    DCState st{dc->pen, dc->brush, dc->font, dc->palette, dc->bitmapHandle, dc->rop2, dc->bkMode, dc->stretchMode,
               dc->polyFillMode, dc->textCharExtra, dc->bkColor, dc->textColor, dc->dcBrushColor, dc->dcPenColor,
               dc->textAlign, dc->position, dc->brushOrg, dc->clipRegion != nullptr, QRegion(), dc->space};
    // The region is copied by value because ExtSelectClipRgn changes the context's own region in
    // place. Pens, brushes, fonts and palettes are saved only as handles.
    if (auto* r = lookupAs<Region>(dc->clipRegion, OBJ_REGION))
        st.clip = r->rgn;
    dc->saved.push_back(std::move(st));
    // The returned level is the new depth of the stack, so the first save gives 1 and 0 is free to
    // mean failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int which)
{
    DC* dc = peekDC(h);
    if (!dc)
        return 0;
    const int n = static_cast<int>(dc->saved.size());
    // A positive number is a level from SaveDC, a negative one counts back from the newest. With
    // three saved states, -1 gives index 2 and 1 gives index 0. Zero gives -1 and is refused by
    // the check below.
    const int index = which < 0 ? n + which : which - 1;
    if (index < 0 || index >= n)
        return 0;
    // The state is copied out first, because the resize destroys this entry along with those saved
    // after it. Restoring level 2 of 3 therefore leaves only level 1 on the stack.
    DCState st = dc->saved[size_t(index)];
    dc->saved.resize(size_t(index));
    // Objects deleted since are not put back.
    auto keep = [](HGDIOBJ o, HGDIOBJ now) { return lookup(o) ? o : now; };
    dc->pen = keep(st.pen, dc->pen);
    dc->brush = keep(st.brush, dc->brush);
    dc->font = keep(st.font, dc->font);
    dc->palette = keep(st.palette, dc->palette);
    // The bitmap goes through SelectObject and not a plain store, since the context holds a bitmap
    // pointer beside the handle. It is done only on a memory context, and only when the saved
    // bitmap differs from the present one and still exists.
    if (dc->surface == Surface::Memory && st.bitmapHandle != dc->bitmapHandle && lookupBitmap(st.bitmapHandle))
        SelectObject(h, st.bitmapHandle);
    dc->rop2 = st.rop2;
    dc->bkMode = st.bkMode;
    dc->stretchMode = st.stretchMode;
    dc->polyFillMode = st.polyFillMode;
    dc->textCharExtra = st.textCharExtra;
    dc->bkColor = st.bkColor;
    dc->textColor = st.textColor;
    dc->dcBrushColor = st.dcBrushColor;
    dc->dcPenColor = st.dcPenColor;
    dc->textAlign = st.textAlign;
    dc->position = st.position;
    dc->brushOrg = st.brushOrg;
    dc->space = st.space;
    // SelectClipRgn copies the region it is given, so the temporary one can be deleted at once. A
    // state saved without a clip must clear the present one, or a clip set after SaveDC would
    // remain.
    if (st.clipped) {
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        lookupAs<Region>(r, OBJ_REGION)->rgn = st.clip;
        SelectClipRgn(h, r);
        DeleteObject(r);
    } else {
        SelectClipRgn(h, nullptr);
    }
    return 1;
}

// ---- palettes ------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* lp)
{
    // An empty palette and one of more than 1024 entries are refused. The caller's block must
    // really hold palNumEntries entries after the header, because the loop reads that many.
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024)
        return nullptr;
    auto p = std::make_unique<Palette>();
    p->entries.resize(lp->palNumEntries);
    for (size_t i = 0; i < p->entries.size(); ++i) {
        p->entries[i] = lp->palPalEntry[i];
    }
    return insert(std::move(p));
}

HPALETTE CreateHalftonePalette(HDC)
{
    // LOGPALETTE ends in an entry array that runs past the struct, so the memory for the 256
    // entries is added by hand. CreatePalette copies them, and the buffer may go when this
    // function returns.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    const auto& h = halftonePalette();
    for (size_t i = 0; i < 256; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{h[i].rgbRed, h[i].rgbGreen, h[i].rgbBlue, 0};
    return CreatePalette(lp);
}

UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, PALETTEENTRY* out)
{
    auto* p = lookupAs<Palette>(h, OBJ_PAL);
    if (!p)
        return 0;
    // With no output array the call is a query: it returns the size of the palette and ignores
    // start and count.
    if (!out)
        return static_cast<UINT>(p->entries.size());
    if (start >= p->entries.size())
        return 0;
    // The check of start above must come first, or this unsigned subtraction would wrap. With 20
    // entries, start 15 and count 10, five entries are copied and 5 is returned.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    for (UINT i = 0; i < n; ++i)
        out[i] = p->entries[start + i];
    return n;
}

UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* in)
{
    auto* p = lookupAs<Palette>(h, OBJ_PAL);
    // A stock palette is refused because it is shared: initDC gives the same handle to each
    // context it sets up.
    if (!p || !in || p->stock || start >= p->entries.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    for (UINT i = 0; i < n; ++i)
        p->entries[start + i] = in[i];
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color)
{
    auto* p = lookupAs<Palette>(h, OBJ_PAL);
    if (!p || p->entries.empty())
        return CLR_INVALID;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    UINT best = 0;
    int bestD = INT32_MAX;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const int d = dr * dr + dg * dg + db * db;
        // The comparison is strict, so among equally near entries the lowest index wins. The
        // distance is the sum of squared differences, at most 3 * 255 * 255 = 195075, which fits
        // an int. With the default palette, (130, 0, 0) gives index 1 at distance 4.
        if (d < bestD) {
            bestD = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

COLORREF GetNearestColor(HDC h, COLORREF color)
{
    DC* dc = peekDC(h);
    if (!dc)
        return CLR_INVALID;
    Bitmap* b = dc->bitmap;
    // The answer comes from a round trip: the colour is turned into the bitmap's raw value and
    // back, which shows what the bitmap can hold. That is done for 16-bit bitmaps and for indexed
    // ones that are not on the screen. Otherwise the colour returns unchanged but for its top
    // byte, which is masked off.
    if (!b || dc->surface == Surface::Screen || b->bpp > 8 || (b->bpp == 1 && !b->dibSection))
        return b && b->bpp == 16 ? fromRaw(*b, toRaw(*b, color & 0xFFFFFF)) : (color & 0xFFFFFF);
    return fromRaw(*b, toRaw(*b, color & 0xFFFFFF));
}

// The context keeps the handle and not a copy, so later changes through SetPaletteEntries are seen
// by it. The background flag is ignored.
HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL)
{
    DC* dc = peekDC(h);
    if (!dc || !lookupAs<Palette>(pal, OBJ_PAL))
        return nullptr;
    HPALETTE old = dc->palette;
    dc->palette = pal;
    return old;
}

UINT RealizePalette(HDC h) { return peekDC(h) ? 0 : CLR_INVALID; }

UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; } // not a palette device

// ---- regions -----------------------------------------------------------------------------------

namespace {

HRGN makeRegion(const QRegion& r)
{
    auto o = std::make_unique<Region>();
    o->rgn = r;
    return insert(std::move(o));
}

Region* region(HRGN h) { return lookupAs<Region>(h, OBJ_REGION); }

// Turns a region into the result code that the region and clip calls return. One rectangle is
// simple, and two or more are complex.
int kind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Puts the corners in order and makes a rectangle without its right and bottom edges. (10, 5, 2,
// 9) becomes left 2, top 5, width 8, height 4. QRect::right() is then 9, the last column inside,
// which is why code that needs the GDI edge adds 1.
QRect normRect(int l, int t, int r, int b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

} // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return makeRegion(QRegion(normRect(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT* rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr; }

HRGN CreateEllipticRgn(int l, int t, int r, int b)
{
    const QRect q = normRect(l, t, r, b);
    // The ellipse of the rectangle, right and bottom edges excluded.
    return makeRegion(ellipseRegion(q.left(), q.top(), q.right() + 1, q.bottom() + 1));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) { return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr; }

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    // The call goes through normRect only to order the corners. Adding 1 to right() and bottom()
    // brings back the edges that came in: for 0 to 10, right() is 9 and 10 is passed on.
    const QRect q = normRect(l, t, r, b);
    return makeRegion(roundRectRegion(q.left(), q.top(), q.right() + 1, q.bottom() + 1, w, h));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int mode)
{
    if (!pts || count < 0)
        return nullptr;
    return CreatePolyPolygonRgn(pts, &count, 1, mode);
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int mode)
{
    if (!pts || !counts || polys < 0)
        return nullptr;
    std::vector<std::vector<QPoint>> rings;
    // The points of the polygons lie one after another in a single array, so k is not reset
    // between rings. With counts {3, 4} the second ring begins at point 3. The array must hold at
    // least the sum of the counts.
    size_t k = 0;
    for (int i = 0; i < polys; ++i) {
        if (counts[i] < 0)
            return nullptr;
        std::vector<QPoint> ring;
        for (int j = 0; j < counts[i]; ++j, ++k)
            ring.emplace_back(pts[k].x, pts[k].y);
        rings.push_back(std::move(ring));
    }
    return makeRegion(polygonRegion(rings, mode == WINDING));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    Region* d = region(dst);
    Region* ra = region(a);
    if (!d || !ra)
        return ERROR_REGION;
    // A copy needs only the first source, so it is handled before b is looked up, and b may be
    // null.
    if (mode == RGN_COPY) {
        d->rgn = ra->rgn;
        return kind(d->rgn);
    }
    Region* rb = region(b);
    if (!rb)
        return ERROR_REGION;
    // The result is built apart and stored at the end. The target may thus be one of the sources,
    // and an unknown mode leaves it unchanged. The target must be an existing region, as none is
    // created here.
    QRegion r;
    switch (mode) {
    case RGN_AND: r = ra->rgn.intersected(rb->rgn); break;
    case RGN_OR: r = ra->rgn.united(rb->rgn); break;
    case RGN_XOR: r = ra->rgn.xored(rb->rgn); break;
    case RGN_DIFF: r = ra->rgn.subtracted(rb->rgn); break;
    default: return ERROR_REGION;
    }
    d->rgn = r;
    return kind(d->rgn);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region* ra = region(a);
    Region* rb = region(b);
    if (!ra || !rb)
        return ERROR_REGION;
    // Two regions are equal when no point belongs to just one of them, however each is divided
    // into rectangles. Two empty regions are equal.
    return ra->rgn.xored(rb->rgn).isEmpty() ? 1 : 0;
}

int OffsetRgn(HRGN h, int dx, int dy)
{
    Region* r = region(h);
    if (!r)
        return ERROR_REGION;
    r->rgn.translate(dx, dy);
    return kind(r->rgn);
}

BOOL SetRectRgn(HRGN h, int l, int t, int rr, int b)
{
    Region* r = region(h);
    if (!r)
        return 0;
    r->rgn = QRegion(normRect(l, t, rr, b));
    return 1;
}

BOOL PtInRegion(HRGN h, int x, int y)
{
    Region* r = region(h);
    return r && r->rgn.contains(QPoint(x, y)) ? 1 : 0;
}

BOOL RectInRegion(HRGN h, const RECT* rc)
{
    Region* r = region(h);
    if (!r || !rc)
        return 0;
    return r->rgn.intersects(normRect(rc->left, rc->top, rc->right, rc->bottom)) ? 1 : 0;
}

int GetRgnBox(HRGN h, RECT* rc)
{
    Region* r = region(h);
    if (!r || !rc)
        return ERROR_REGION;
    const QRect b = r->rgn.boundingRect();
    *rc = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return kind(r->rgn);
}

BOOL InvertRgn(HDC h, HRGN rgn)
{
    DC* dc = lookupDC(h);
    Region* r = region(rgn);
    if (!dc || !r)
        return 0;
    // Under a transform the region is in logical units, so the work passes to fillRegion; kind 1
    // asks for inversion and needs no brush.
    if (!dc->space.trivial())
        return logical::fillRegion(h, *dc, rgn, nullptr, 1);
    if (!dc->bitmap || dc->surface == Surface::Screen)
        return 1;
    // The region is moved by the context's origin onto the bitmap and then cut by the clip. The
    // bits change only inside both.
    const QRegion area = r->rgn.translated(dc->origin.x, dc->origin.y).intersected(clipOf(*dc));
    for (const QRect& q : area)
        blitRect(*dc->bitmap, dc, q.left(), q.top(), q.width(), q.height(), nullptr, nullptr, 0, 0, DSTINVERT, nullptr);
    const QRect b = area.boundingRect();
    // One notice is sent after the drawing, with the box around the whole changed area. If
    // clipping left nothing, none is sent.
    if (!b.isEmpty())
        dc->notify(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    return 1;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hh)
{
    Region* r = region(rgn);
    if (!r)
        return 0;
    // The frame: the region less the region shrunk by (w, h) from each side.
    QRegion inner = r->rgn;
    // A point stays in the inner part only if its neighbours at distance w left and right, and hh
    // above and below, are in the region too. For a 10 by 10 square with w = hh = 1 the inner part
    // is 8 by 8, which leaves a frame one pixel thick. Zero for both leaves no frame.
    inner = inner.intersected(r->rgn.translated(w, 0)).intersected(r->rgn.translated(-w, 0));
    inner = inner.intersected(r->rgn.translated(0, hh)).intersected(r->rgn.translated(0, -hh));
    DC* dc = lookupDC(h);
    if (!dc || !lookupAs<Brush>(brush, OBJ_BRUSH))
        return 0;
    fillRegionRop2(*dc, r->rgn.subtracted(inner).translated(dc->origin.x, dc->origin.y), brush);
    return 1;
}

int SelectClipRgn(HDC h, HRGN rgn)
{
    return ExtSelectClipRgn(h, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode)
{
    DC* dc = peekDC(h);
    if (!dc)
        return ERROR_REGION;
    Region* r = region(rgn);
    if (!r) {
        // Only a null handle with RGN_COPY means "remove the clip". A handle that is not a region,
        // or null with another mode, is an error and leaves the clip as it is.
        if (mode != RGN_COPY || rgn)
            return ERROR_REGION;
        if (dc->clipRegion) {
            remove(dc->clipRegion);
            dc->clipRegion = nullptr;
        }
        return SIMPLEREGION;
    }
    const QRegion all(0, 0, dc->width(), dc->height());
    // A context without a clip starts from its whole surface, so that the first RGN_AND or
    // RGN_DIFF has something to cut from.
    QRegion cur = dc->clipRegion ? region(dc->clipRegion)->rgn : all;
    QRegion next;
    switch (mode) {
    case RGN_COPY: next = r->rgn; break;
    case RGN_AND: next = cur.intersected(r->rgn); break;
    case RGN_OR: next = cur.united(r->rgn); break;
    case RGN_XOR: next = cur.xored(r->rgn); break;
    case RGN_DIFF: next = cur.subtracted(r->rgn); break;
    default: return ERROR_REGION;
    }
    // The context owns a separate region object and only its contents are replaced. The caller
    // keeps rgn and may change or delete it afterwards.
    if (dc->clipRegion)
        region(dc->clipRegion)->rgn = next;
    else
        dc->clipRegion = makeRegion(next);
    // The stored clip is not cut to the surface, but the result code is. A region lying wholly
    // outside is stored and reported as NULLREGION.
    return kind(next.intersected(all));
}

int GetClipRgn(HDC h, HRGN rgn)
{
    DC* dc = peekDC(h);
    Region* r = region(rgn);
    if (!dc || !r)
        return -1;
    // Zero means that no clip is set, and rgn is then left untouched. An empty clip still returns
    // 1, with an empty region copied out.
    if (!dc->clipRegion)
        return 0;
    r->rgn = region(dc->clipRegion)->rgn;
    return 1;
}

int GetClipBox(HDC h, RECT* rc)
{
    DC* dc = peekDC(h);
    if (!dc)
        return ERROR_REGION;
    // The box is that of the clip within the surface, so without a clip it is the whole surface.
    // rc may be null if only the kind of region is wanted.
    QRegion c(0, 0, dc->width(), dc->height());
    if (dc->clipRegion)
        c = c.intersected(region(dc->clipRegion)->rgn);
    if (rc) {
        const QRect b = c.boundingRect();
        *rc = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    return kind(c);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b)
{
    if (DC* dc = lookupDC(h); dc && !dc->space.trivial())
        return logical::clipRect(h, *dc, l, t, r, b, RGN_AND);
    // ExtSelectClipRgn copies the rectangle's region, so the temporary one is deleted here, after
    // its result has been kept.
    HRGN rg = CreateRectRgn(l, t, r, b);
    const int k = ExtSelectClipRgn(h, rg, RGN_AND);
    DeleteObject(rg);
    return k;
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b)
{
    if (DC* dc = lookupDC(h); dc && !dc->space.trivial())
        return logical::clipRect(h, *dc, l, t, r, b, RGN_DIFF);
    HRGN rg = CreateRectRgn(l, t, r, b);
    // On a 100 by 100 surface without a clip, excluding (0, 0, 100, 40) stores the lower 100 by 60
    // part and returns SIMPLEREGION.
    const int k = ExtSelectClipRgn(h, rg, RGN_DIFF);
    DeleteObject(rg);
    return k;
}

// ---- rectangles -------------------------------------------------------------------------------

BOOL SetRect(RECT* rc, int l, int t, int r, int b)
{
    if (!rc)
        return 0;
    *rc = RECT{l, t, r, b};
    return 1;
}
BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL CopyRect(RECT* d, const RECT* s)
{
    if (!d || !s)
        return 0;
    *d = *s;
    return 1;
}
BOOL OffsetRect(RECT* rc, int dx, int dy)
{
    if (!rc)
        return 0;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return 1;
}
BOOL InflateRect(RECT* rc, int dx, int dy)
{
    if (!rc)
        return 0;
    // Negative amounts shrink the rectangle and may carry its edges past each other: {0, 0, 10,
    // 10} inflated by -6 is {6, 6, 4, 4}, which IsRectEmpty reports as empty.
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return 1;
}
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->left >= rc->right || rc->top >= rc->bottom; }
BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b)
{
    if (!d || !a || !b)
        return 0;
    // The result is built in a local, so d may be the same rectangle as a or b. Rectangles that
    // only touch do not meet: 0 to 10 and 10 to 20 give left 10 and right 10, which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *d = RECT{0, 0, 0, 0};
        return 0;
    }
    *d = r;
    return 1;
}
BOOL UnionRect(RECT* d, const RECT* a, const RECT* b)
{
    if (!d || !a || !b)
        return 0;
    // An empty rectangle is left out, so its position does not stretch the result: {50, 50, 50,
    // 50} with {0, 0, 10, 10} gives {0, 0, 10, 10}. Two empty ones give zeros and 0.
    if (IsRectEmpty(a)) {
        *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
        return !IsRectEmpty(b);
    }
    if (IsRectEmpty(b)) {
        *d = *a;
        return 1;
    }
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return 1;
}
BOOL PtInRect(const RECT* rc, POINT pt)
{
    return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b)
{
    // The edges are compared as numbers, so two empty rectangles at different places are not
    // equal. A null pointer gives 0, even against another null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, where two 32-bit factors cannot overflow.
    int64_t p = int64_t(a) * b;
    int64_t q = c;
    // The sign is moved to the product so that the rounding below divides by a positive number. q
    // is 64 bits wide, so even the smallest int can be negated.
    if (q < 0) {
        p = -p;
        q = -q;
    }
    // Round half away from zero.
    int64_t r = p >= 0 ? (p + q / 2) / q : -((-p + q / 2) / q);
    // A quotient outside the int range gives -1, as division by zero does. The same value is also
    // a proper result, for example of MulDiv(1, -1, 1). For the rounding above, 7 * 1 / 2 gives 4
    // and -7 * 1 / 2 gives -4.
    if (r > INT32_MAX || r < INT32_MIN)
        return -1;
    return static_cast<int>(r);
}

} // extern "C"
