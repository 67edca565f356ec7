#pragma once
// The drawing services of the window layer: system colours, OLE colour translation, 3-D
// edges, DrawState, icons and cursors, CopyImage and LoadImage of BMP files.
#include "platform/gdi/gdi.h"

#include <QImage>
#include <QString>
#include <array>

extern "C" {

typedef HGDIOBJ HICON;
typedef HICON HCURSOR;
typedef int32_t HRESULT;

// System colour indices (GetSysColor).
enum : int {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
    COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW, COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
};

// The colour of a system colour index; 0 for an index the system does not define.
DWORD GetSysColor(int index);
// A stock solid brush of a system colour (never deleted); 0 for an undefined index.
HBRUSH GetSysColorBrush(int index);

// OLE colours: a COLORREF (high byte 0), a system colour (&H80000000 + index), a palette
// index (&H01000000 + index, through `palette`) or a palette-relative RGB (&H02xxxxxx).
enum : HRESULT { S_OK = 0, E_INVALIDARG = static_cast<HRESULT>(0x80070057), E_FAIL = static_cast<HRESULT>(0x80004005) };
HRESULT OleTranslateColor(DWORD oleColor, HPALETTE palette, COLORREF* out);

// 3-D edges.
enum : UINT {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    BDR_OUTER = 0x3, BDR_INNER = 0xC,
    EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9,
};
enum : UINT {
    BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_TOPLEFT = 0x3, BF_BOTTOMRIGHT = 0xC,
    BF_RECT = 0xF, BF_DIAGONAL = 0x10, BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000, BF_MONO = 0x8000,
};
BOOL DrawEdge(HDC dc, RECT* rc, UINT edge, UINT flags);

// DrawState.
enum : UINT {
    DST_COMPLEX = 0, DST_TEXT = 1, DST_PREFIXTEXT = 2, DST_ICON = 3, DST_BITMAP = 4,
    DSS_NORMAL = 0, DSS_UNION = 0x10, DSS_DISABLED = 0x20, DSS_MONO = 0x80, DSS_RIGHT = 0x8000,
};
typedef BOOL (*DRAWSTATEPROC)(HDC dc, intptr_t data, uintptr_t wData, int cx, int cy);
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, intptr_t data, uintptr_t wData, int x, int y, int cx,
                int cy, UINT flags);

// Icons and cursors.
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
HICON CopyIcon(HICON icon);
enum : UINT { DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_DEFAULTSIZE = 8 };
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);

// CopyImage and LoadImage (BMP files, icons and cursors from .ico / .cur files).
enum : UINT { IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2 };
enum : UINT {
    LR_DEFAULTCOLOR = 0, LR_MONOCHROME = 1, LR_COPYRETURNORG = 4, LR_COPYDELETEORG = 8,
    LR_LOADFROMFILE = 0x10, LR_DEFAULTSIZE = 0x40, LR_CREATEDIBSECTION = 0x2000,
};
HGDIOBJ CopyImage(HGDIOBJ image, UINT type, int cx, int cy, UINT flags);
// `name` is a file path in UTF-8 (with LR_LOADFROMFILE; resources are not offered).
HGDIOBJ LoadImageA(uintptr_t instance, const char* name, UINT type, int cx, int cy, UINT flags);

} // extern "C"

namespace gdi {

// The classic system-colour table, replaceable (tests; a theme). Index 0..30; the rest 0.
using SysColorTable = std::array<COLORREF, 31>;
const SysColorTable& classicSysColors();
void setSysColors(const SysColorTable& table);
void resetSysColors();

// An icon or cursor from a picture with alpha (premultiplied or not: straight ARGB32).
HICON createIcon(const QImage& argb, int hotX, int hotY, bool cursor);
// The picture of an icon as straight ARGB32 (what DrawIcon shows on black... with its alpha).
QImage iconImage(HICON icon);
// The size of an icon in pixels (0 x 0 for none).
SIZE iconSize(HICON icon);
bool isCursor(HICON icon);

// Reads a BMP file (any depth, bottom-up or top-down, BI_RGB / BI_BITFIELDS / RLE) into a DIB
// section. Returns nullptr for a file that is not a readable BMP.
HBITMAP loadBmpFile(const QString& path);
HBITMAP loadBmpBytes(const uint8_t* data, size_t size);

} // namespace gdi
