#pragma once
// The object table behind the handles, for the other parts of the platform (forms shows a
// picture box's bitmap through it, the desktop layer attaches the screen to the screen DC).
// The program's logic never includes this header.
#include "platform/gdi/GdiTransform.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace gdi {

struct DC;
struct Path;

// The memory that holds the pixels of bitmaps. Bitmaps (and the pictures and images the forms
// layer hands out) share one store until one of them is drawn on: a drawing call gives its
// target a store of its own first, with the pixels copied (copy on write). A store over the
// pixels of a QImage is never written. Stores of a picture's size are mapped memory of their
// own, and the last few freed ones wait for reuse (PixelMemory.h).
class PixelStore {
public:
    PixelStore(uint8_t* data, size_t size) : data_(data), size_(size) {}
    virtual ~PixelStore() = default;
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // True when the memory belongs to someone else who may still read it (a QImage).
    virtual bool readOnly() const { return false; }

protected:
    uint8_t* data_;
    size_t size_;
};
using PixelStorePtr = std::shared_ptr<PixelStore>;

// New pixel memory of `bytes` (contents undefined); nullptr when there is no memory.
PixelStorePtr newPixelStore(size_t bytes);
// A store over the pixels of an image, which it keeps; never written.
PixelStorePtr imageStore(const QImage& image);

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
    // 16-bpp pixels: the masks of red, green and blue (5-5-5 unless made with BI_BITFIELDS).
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    bool bottomUp = false;
    bool dibSection = false;
    // The pixels: `bits` points into `store` (or into memory of the caller for a view). While
    // `pending` is set they are not made yet: every pixel is the raw value `pendingRaw`, and
    // `bits` is null. Everything that reads or writes pixels goes through the barriers below
    // first (the handle table's lookups do it for the drawing calls).
    uint8_t* bits = nullptr;
    PixelStorePtr store;
    bool pending = false;
    uint32_t pendingRaw = 0;
    // The bits were handed out (a DIB section's pointer): written behind the layer's back, so
    // never shared and never moved.
    bool pinned = false;
    // A bitmap that shows the pixels of another one of the same size (a window that shows its
    // kept image) until it is drawn on itself; `followers` are the bitmaps that follow this.
    Bitmap* follows = nullptr;
    std::vector<Bitmap*> followers;
    // Counts the times the pixels were opened for writing (a cheap "changed since" check).
    uint64_t writes = 0;
    std::vector<RGBQUAD> colors;       // colour table (bpp <= 8)
    // The contexts that draw on this bitmap (memory contexts it is selected into, window
    // contexts over it). A bitmap in use is not deleted. `selectedInto` is the first of them.
    std::vector<DC*> users;
    DC* selectedInto = nullptr;
    void attach(DC* dc);
    void detach(DC* dc);

    // The memory row that holds picture row y (0 = top).
    uint8_t* row(int y) { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
    const uint8_t* row(int y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
    // A QImage over the same memory, without copying (32-bpp top-down bitmaps only; others
    // give a converted copy). Valid until the next drawing call.
    QImage image();
    // A QImage that shares the pixels and keeps them (32-bpp top-down bitmaps; a copy for the
    // others): later drawing on the bitmap does not change it.
    QImage sharedImage();

    ~Bitmap() override;
    size_t bytes() const { return static_cast<size_t>(stride) * static_cast<size_t>(height); }
    // Someone else holds these pixels (another bitmap, an image): a write must copy first.
    bool shared() const { return store && (store.use_count() > 1 || store->readOnly()); }
    // The barriers. Each returns false when there is no memory for the pixels.
    bool forRead();           // makes pending pixels
    bool forWrite();          // makes pending pixels, a shared store its own, a follower its own copy
    bool forOverwrite();      // every pixel is about to be written: own memory, nothing copied or filled
    // Every pixel becomes `raw`, made only when someone looks (a cleared picture).
    void fillPending(uint32_t raw);
    // Takes a store of exactly this size and layout (its pixels become the bitmap's).
    void adopt(PixelStorePtr s);
    // Shows the pixels of `owner` (same size and format) until drawn on; nullptr: stops, and
    // the bitmap keeps a copy of what it showed.
    void follow(Bitmap* owner);
    // After a change of the size, the memory or the pending state: the followers see it.
    void updateFollowers();
};

// A new bitmap in the table that shares the pixels of `src` (32-bpp top-down, not pinned;
// else a copy), as a dibSection or not.
HBITMAP shareBitmap(HGDIOBJ src, bool dibSection);
// A new 32-bpp top-down bitmap in the table over the pixels of an image (RGB32 rows of the
// bitmap's stride: shared; else converted and copied). nullptr for a null image.
HBITMAP bitmapFromImage(const QImage& image, bool dibSection);

// A pen (CreatePen / ExtCreatePen): style PS_*, width in pixels, colour.
struct Pen : Object {
    Pen() : Object(OBJ_PEN) {}
    UINT style = 0;     // PS_SOLID
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false;  // the DC pen: takes the context's pen colour
};

// A brush: solid, hollow, hatched or pattern (an 8x8 or larger bitmap, copied at creation).
struct Brush : Object {
    Brush() : Object(OBJ_BRUSH) {}
    UINT style = 0;     // BS_SOLID
    COLORREF color = 0;
    int hatch = 0;      // HS_*
    int patternWidth = 0, patternHeight = 0;
    std::vector<uint32_t> pattern;     // BGRX pixels of a pattern brush
    bool monoPattern = false;          // a 1-bpp pattern: 0 = text colour, 1 = background colour
    std::vector<uint8_t> monoBits;     // pattern bits of a 1-bpp pattern (1 byte per pixel)
    bool dcBrush = false;              // the DC brush: takes the context's brush colour
};

// A logical font. The face is resolved to an installed font when the font is realised.
struct Font : Object {
    Font() : Object(OBJ_FONT) {}
    LOGFONTA log{};
    QString face;       // the requested face, as Unicode
};

struct Palette : Object {
    Palette() : Object(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

// A region: a set of pixels, kept as rectangles (device coordinates).
struct Region : Object {
    Region() : Object(OBJ_REGION) {}
    QRegion rgn;
};

// What a device context draws on.
enum class Surface {
    Memory, // its selected bitmap
    Screen, // the screen: reads come from the screen source, writes are dropped
    Window, // a window's surface, lent by the forms layer (a bitmap plus a repaint callback)
};

// What SaveDC keeps of a context.
struct DCState {
    HGDIOBJ pen, brush, font, palette, bitmapHandle;
    int rop2, bkMode, stretchMode, polyFillMode, textCharExtra;
    COLORREF bkColor, textColor, dcBrushColor, dcPenColor;
    UINT textAlign;
    POINT position, brushOrg;
    bool clipped;
    QRegion clip;
    Space space;
};

struct DC : Object {
    DC() : Object(OBJ_MEMDC) {}
    ~DC() override;
    Surface surface = Surface::Memory;
    Bitmap* bitmap = nullptr;          // the selected bitmap (Memory, Window)
    HGDIOBJ bitmapHandle = nullptr;
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, palette = nullptr;
    HWND window = 0;                   // WindowFromDC
    POINT origin{0, 0};                // offset of the window inside its surface (GetDC of a child)
    POINT screenOrigin{0, 0};          // GetDCOrgEx: the screen position of the surface's (0, 0)
    int rop2 = 13;                     // R2_COPYPEN
    int bkMode = 2;                    // OPAQUE
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = 1;              // ALTERNATE
    UINT textAlign = 0;
    POINT position{0, 0};              // MoveToEx / LineTo
    POINT brushOrg{0, 0};
    HGDIOBJ clipRegion = nullptr;      // a copy owned by the DC, or none
    // Called after a drawing call changed pixels in the rectangle (window surfaces repaint).
    std::function<void(const RECT&)> changed;
    bool fromGetDC = false;            // released by ReleaseDC
    Space space;                       // map mode, window and viewport, world transform
    std::shared_ptr<Path> path;        // BeginPath .. FillPath
    int textCharExtra = 0;
    COLORREF dcBrushColor = 0xFFFFFF, dcPenColor = 0;
    std::vector<DCState> saved;        // SaveDC / RestoreDC

    // The drawing surface's size (a screen context: the screen's size).
    int width() const;
    int height() const;
    // Tells `changed` (if any) about a rectangle in surface coordinates.
    void notify(int left, int top, int right, int bottom) const;
};

// The table. lookup() gives nullptr for a handle that is not an object of that type
// (type 0: any type).
//
// The lookups of bitmaps and contexts pass the pixel barriers: lookupBitmap and lookupDC give
// pixels that may be written (the drawing calls), the ...ForRead ones pixels to read, the
// peek... ones do not touch the pixels at all (a context's settings, a bitmap's size). They
// give nullptr when the pixels cannot be made (no memory).
HGDIOBJ insert(std::unique_ptr<Object> obj);
Object* lookup(HGDIOBJ h, DWORD type = 0);
Bitmap* lookupBitmap(HGDIOBJ h);
Bitmap* lookupBitmapForRead(HGDIOBJ h);
Bitmap* peekBitmap(HGDIOBJ h);
DC* lookupDC(HDC h); // memory, screen and window contexts alike
DC* lookupDCForRead(HDC h);
DC* peekDC(HDC h);
void remove(HGDIOBJ h);
// The number of objects in the table now (stock objects included): a window that frees what it
// made leaves it where it was.
int liveObjectCount();

template <class T> T* lookupAs(HGDIOBJ h, DWORD type) { return static_cast<T*>(lookup(h, type)); }

// Creates a bitmap of the given format (black: 32-bpp pixels are made when first used) and
// enters it in the table. Returns nullptr when the size is not positive or too large.
HBITMAP createBitmap(int width, int height, int bpp, bool bottomUp, bool dibSection = false);
// Deletes a bitmap even while it is selected: its context gets the default 1x1 bitmap back.
void forceDeleteBitmap(HBITMAP bmp);
// The same, not entered in the table (for temporary surfaces of the layer): zeroed, its
// pixels made at once.
std::unique_ptr<Bitmap> makeBitmap(int width, int height, int bpp, bool bottomUp);
// The same with its pixels pending (black, made when first used).
std::unique_ptr<Bitmap> makeLazyBitmap(int width, int height, int bpp, bool bottomUp);

// BGRX word <-> COLORREF.
inline uint32_t bgrx(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF colorref(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

// Pixel access by picture coordinates, no clipping. Colours are COLORREF.
COLORREF readPixel(const Bitmap& b, int x, int y);
void writePixel(Bitmap& b, int x, int y, COLORREF c);
// The raw value a colour takes in a bitmap of this format (the nearest colour-table entry at
// 8 bpp or less), and back.
uint32_t toRaw(const Bitmap& b, COLORREF c);
COLORREF fromRaw(const Bitmap& b, uint32_t raw);
uint32_t readRaw(const Bitmap& b, int x, int y);
void writeRaw(Bitmap& b, int x, int y, uint32_t raw);
// The nearest entry of a colour table: squared RGB distance, the lowest index on ties.
int nearestIndex(const RGBQUAD* table, int count, COLORREF c);

// Nearest entries for many pixels: a direct-mapped cache in front of nearestIndex.
class NearestCache {
public:
    explicit NearestCache(const std::vector<RGBQUAD>& table) : table_(&table), keys_(kSize, 0xFFFFFFFF), vals_(kSize) {}
    uint32_t index(uint32_t bgrx)
    {
        const uint32_t key = bgrx & 0xFFFFFF;
        const uint32_t slot = (key * 2654435761u) >> (32 - kBits);
        if (keys_[slot] != key) {
            keys_[slot] = key;
            vals_[slot] = static_cast<uint8_t>(nearestIndex(table_->data(), static_cast<int>(table_->size()), colorref(key)));
        }
        return vals_[slot];
    }

private:
    static constexpr int kBits = 14;
    static constexpr uint32_t kSize = 1u << kBits;
    const std::vector<RGBQUAD>* table_;
    std::vector<uint32_t> keys_;
    std::vector<uint8_t> vals_;
};

// Converts a picture row of a bitmap to 32-bpp BGRX words, and back (at 8 bpp or less
// through `cache` when given, for conversions of many rows).
void rowToBGRX(const Bitmap& b, int y, int x0, int n, uint32_t* out);
void rowFromBGRX(Bitmap& b, int y, int x0, int n, const uint32_t* in, NearestCache* cache = nullptr);


// The effective clip of a DC, intersected with its surface (surface coordinates).
QRegion clipOf(const DC& dc);

// The bitmap a DC draws on (the selected bitmap; a screen context has none).
inline Bitmap* target(DC* dc) { return dc ? dc->bitmap : nullptr; }

// Sets the stock pens, brushes, fonts and palette into a fresh DC.
void initDC(DC& dc);

// The hooks that give GetDC / GetWindowDC of a window a device context over its surface:
// the forms layer for forms and windowed controls, the desktop layer for the desktop and
// foreign windows. Each call adds a provider; they are asked in the order added until one
// gives a context (nullptr: not its window). An empty provider removes them all.
using WindowDCProvider = std::function<HDC(HWND wnd, bool wholeWindow)>;
void setWindowDCProvider(WindowDCProvider provider);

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
    // The screen rectangle as a store of its own, rows of w * 4 bytes, when the source can give
    // one without copying (the memory the server wrote into); nullptr: use grab().
    virtual PixelStorePtr grabStore(int x, int y, int w, int h)
    {
        (void)x; (void)y; (void)w; (void)h;
        return nullptr;
    }
    virtual int width() = 0;
    virtual int height() = 0;
    // One pixel (B,G,R,X); false off the screen or when it cannot be read. The status line
    // reads one at every tick: a source may answer it more cheaply than a bounds check and a
    // grab.
    virtual bool pixel(int x, int y, uint32_t& bgrx)
    {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
        return grab(x, y, 1, 1, reinterpret_cast<uint8_t*>(&bgrx), 4);
    }
};
void setScreenSource(ScreenSource* source); // nullptr: none
ScreenSource* screenSource();

} // namespace gdi
