#pragma once
// The object table behind the handles, for the other parts of the platform (forms shows a
// picture box's bitmap through it, the desktop layer attaches the screen to the screen DC).
// The program's logic never includes this header.
#include "platform/gdi/gdi.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace gdi {

struct DC;

struct Object {
    explicit Object(DWORD type) : type(type) {}
    virtual ~Object() = default;
    DWORD type;          // OBJ_*
    bool stock = false;  // stock objects are never deleted
    HGDIOBJ handle = nullptr;
};

// A bitmap: rows of `stride` bytes (a multiple of 4), `bpp` 1, 4, 8, 16, 24 or 32, top-down
// or bottom-up in memory. 32-bpp pixels are B, G, R, X (QImage::Format_RGB32); the fourth
// byte is don't-care. Bitmaps of 8 bpp or less carry a colour table.
struct Bitmap : Object {
    Bitmap() : Object(OBJ_BITMAP) {}
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;
    bool bottomUp = false;
    bool dibSection = false;
    uint8_t* bits = nullptr;           // into `storage`
    std::vector<uint8_t> storage;
    std::vector<RGBQUAD> colors;       // colour table (bpp <= 8)
    DC* selectedInto = nullptr;

    // The memory row that holds picture row y (0 = top).
    uint8_t* row(int y) { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
    const uint8_t* row(int y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
    // A QImage over the same memory, without copying (32-bpp top-down bitmaps only; others
    // give a converted copy).
    QImage image();
};

// What a device context draws on.
enum class Surface {
    Memory, // its selected bitmap
    Screen, // the screen: reads come from the screen source, writes are dropped
    Window, // a window's surface, lent by the forms layer (a bitmap plus a repaint callback)
};

struct DC : Object {
    DC() : Object(OBJ_MEMDC) {}
    Surface surface = Surface::Memory;
    Bitmap* bitmap = nullptr;          // the selected bitmap (Memory, Window)
    HGDIOBJ bitmapHandle = nullptr;
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, palette = nullptr;
    HWND window = 0;                   // WindowFromDC
    POINT origin{0, 0};                // offset of the window inside its surface (GetDC of a child)
    int rop2 = 13;                     // R2_COPYPEN
    int bkMode = 2;                    // OPAQUE
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = 1;              // ALTERNATE
    UINT textAlign = 0;
    POINT position{0, 0};              // MoveToEx / LineTo
    HGDIOBJ clipRegion = nullptr;      // a copy owned by the DC, or none
    // Called after a drawing call changed pixels in the rectangle (window surfaces repaint).
    std::function<void(const RECT&)> changed;
};

// The table. lookup() gives nullptr for a handle that is not an object of that type
// (type 0: any type).
HGDIOBJ insert(std::unique_ptr<Object> obj);
Object* lookup(HGDIOBJ h, DWORD type = 0);
Bitmap* lookupBitmap(HGDIOBJ h);
DC* lookupDC(HDC h); // memory, screen and window contexts alike
void remove(HGDIOBJ h);

// Creates a bitmap of the given format (zeroed) and enters it in the table.
HBITMAP createBitmap(int width, int height, int bpp, bool bottomUp, bool dibSection = false);

// A device context over a surface that the forms layer owns: drawing goes into `bmp` and
// `changed` is told the rectangle after each call. Released with DeleteDC.
HDC createWindowDC(HWND window, HBITMAP bmp, std::function<void(const RECT&)> changed);

// The screen: a source of screen pixels that the desktop layer installs. Without one the
// screen reads as black. grab() fills `out` (32-bpp B,G,R,X rows of `stride` bytes) with the
// screen rectangle and returns false when it cannot.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    virtual bool grab(int x, int y, int w, int h, uint8_t* out, int stride) = 0;
    virtual int width() = 0;
    virtual int height() = 0;
};
void setScreenSource(ScreenSource* source); // nullptr: none
ScreenSource* screenSource();

} // namespace gdi
