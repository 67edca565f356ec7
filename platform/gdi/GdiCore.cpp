// The object table, device contexts, bitmaps and their pixel formats.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiBlit.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace gdi {

namespace {

// Handles: the low 20 bits are the slot, the bits above a generation that changes each time a
// slot is reused, so a stale handle does not find its slot's next object. Handles stay below
// 2^31 so they fit in a positive 32-bit Long.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
// Eleven bits of generation above 20 bits of slot make 0x7FFFFFFF the largest handle, the same
// limit that lookup tests.
constexpr uint32_t kGenMask = 0x7FF;

// One place in the table. The generation runs from 1 to 0x7FF and then back to 1, so it is never
// 0; obj is empty while the slot is free.
struct Slot {
    std::unique_ptr<Object> obj;
    uint32_t gen = 1;
};

struct Table {
    std::vector<Slot> entries{1}; // slot 0 is never used: handle 0 is no object
    // Used as a stack: the slot freed last is the first to be reused.
    std::vector<uint32_t> freeSlots;
};

Table& table()
{
    static Table* t = new Table; // never destroyed: objects may be released at exit
    return *t;
}

// A function-local static is built at its first use, so a provider can be registered while other
// static objects are still being set up.
std::vector<WindowDCProvider>& windowProviders()
{
    static std::vector<WindowDCProvider> p;
    return p;
}

// Asks the providers in order of registration and takes the first handle that names a live
// context. A provider that does not know the window is passed over when its handle finds none.
HDC windowDC(HWND wnd, bool whole)
{
    for (const WindowDCProvider& p : windowProviders())
        if (HDC h = p(wnd, whole); peekDC(h))
            return h;
    return nullptr;
}

// Borrowed, not owned: whoever sets it must keep it alive until it is replaced or cleared. While
// it is null the screen counts as 1024 x 768.
ScreenSource* gScreen = nullptr;

// For handle 0x00300005 the slot is 5, and genOf gives 3.
uint32_t slotOf(HGDIOBJ h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)) & kSlotMask; }
uint32_t genOf(HGDIOBJ h) { return (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)) >> kSlotBits) & kGenMask; }

} // namespace

// Takes ownership and returns the handle that lookup will accept. On a null object or a full table
// the result is null and the object is destroyed with the parameter. The first object of a fresh
// table gets slot 1, generation 1: handle 0x00100001.
HGDIOBJ insert(std::unique_ptr<Object> obj)
{
    if (!obj)
        return nullptr;
    Table& t = table();
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        if (t.entries.size() > kSlotMask)
            return nullptr; // the table is full
        slot = static_cast<uint32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    // This reference is taken after emplace_back, which may move the entries; one taken earlier
    // could dangle.
    Slot& s = t.entries[slot];
    const uintptr_t value = (static_cast<uintptr_t>(s.gen) << kSlotBits) | slot;
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(value);
    obj->handle = h;
    s.obj = std::move(obj);
    return h;
}

// Turns a handle into its object, or null when the handle is zero, out of range, stale or of
// another type. Type 0 accepts any object. The pointer is borrowed and is good until the object is
// removed.
Object* lookup(HGDIOBJ h, DWORD type)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(h);
    // slotOf and genOf cut the value to 31 bits, so a larger one must be refused here or it would
    // pass for some other handle.
    if (v == 0 || v > 0x7FFFFFFF)
        return nullptr;
    Table& t = table();
    const uint32_t slot = slotOf(h);
    if (slot >= t.entries.size())
        return nullptr;
    Slot& s = t.entries[slot];
    if (!s.obj || s.gen != genOf(h))
        return nullptr;
    if (type != 0 && s.obj->type != type) {
        // Memory, screen and window contexts are all "a DC".
        const bool dcType = (type == OBJ_DC || type == OBJ_MEMDC);
        const bool dcObj = (s.obj->type == OBJ_DC || s.obj->type == OBJ_MEMDC);
        if (!(dcType && dcObj))
            return nullptr;
    }
    return s.obj.get();
}

// The peek functions do not touch the pixels: the bitmap may still be pending, with no bits to
// read. Use them for sizes, selection and other bookkeeping.
Bitmap* peekBitmap(HGDIOBJ h) { return static_cast<Bitmap*>(lookup(h, OBJ_BITMAP)); }
DC* peekDC(HDC h) { return static_cast<DC*>(lookup(h, OBJ_DC)); }

// For callers about to change pixels: forWrite gives the bitmap pixels of its own and counts a
// write, whether or not one follows. Null also when the pixel memory cannot be had.
Bitmap* lookupBitmap(HGDIOBJ h)
{
    Bitmap* b = peekBitmap(h);
    return b && b->forWrite() ? b : nullptr;
}

// For callers that just read: the pixels are made if needed, but a store shared with another
// bitmap stays shared.
Bitmap* lookupBitmapForRead(HGDIOBJ h)
{
    Bitmap* b = peekBitmap(h);
    return b && b->forRead() ? b : nullptr;
}

// The context form of lookupBitmap. A context without a bitmap, or one on the screen, is returned
// with no pixel preparation, so callers still have to test dc->bitmap.
DC* lookupDC(HDC h)
{
    DC* dc = peekDC(h);
    if (dc && dc->bitmap && dc->surface != Surface::Screen && !dc->bitmap->forWrite())
        return nullptr;
    return dc;
}

DC* lookupDCForRead(HDC h)
{
    DC* dc = peekDC(h);
    if (dc && dc->bitmap && dc->surface != Surface::Screen && !dc->bitmap->forRead())
        return nullptr;
    return dc;
}

// Destroys the object behind a handle and frees its slot; an unknown or stale handle does nothing.
// It does not ask whether the object is stock or in use, which DeleteObject tests first.
void remove(HGDIOBJ h)
{
    if (!lookup(h))
        return;
    Table& t = table();
    const uint32_t slot = slotOf(h);
    Slot& s = t.entries[slot];
    std::unique_ptr<Object> obj = std::move(s.obj);
    // The next object in the slot gets another generation: after 0x00100001 the handle is
    // 0x00200001. Past 0x7FF the count returns to 1.
    s.gen = (s.gen % kGenMask) + 1;
    t.freeSlots.push_back(slot);
    obj.reset(); // after the slot is free: a destructor may remove other objects
}

// Slot 0 is not counted: five entries with one of them free make three live objects.
int liveObjectCount()
{
    const Table& t = table();
    return static_cast<int>(t.entries.size() - 1 - t.freeSlots.size());
}

// Makes a bitmap without pixel memory: pending says that every pixel has the value pendingRaw
// until forRead or a write call makes real ones. Null for a size of zero or less, an unknown depth
// or more than 2 GB.
std::unique_ptr<Bitmap> makeLazyBitmap(int width, int height, int bpp, bool bottomUp)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    // Worked out in 64 bits, as width times depth can pass the range of an int. Rows are padded to
    // 32 bits: 10 monochrome pixels take 4 bytes.
    const int64_t stride = ((static_cast<int64_t>(width) * bpp + 31) / 32) * 4;
    const int64_t bytes = stride * height;
    if (stride > INT_MAX || bytes > (int64_t(1) << 31))
        return nullptr; // 2 GB at most
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->bpp = bpp;
    b->stride = static_cast<int>(stride);
    b->bottomUp = bottomUp;
    b->pending = true;
    b->pendingRaw = 0;
    // The table has an entry for every value a pixel can hold. All are black, except that a
    // monochrome bitmap has white as entry 1.
    if (bpp <= 8) {
        b->colors.assign(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
        if (bpp == 1)
            b->colors[1] = RGBQUAD{255, 255, 255, 0};
    }
    return b;
}

// As makeLazyBitmap, but with its pixels in place and zeroed, for callers that write through bits
// or row straight away.
std::unique_ptr<Bitmap> makeBitmap(int width, int height, int bpp, bool bottomUp)
{
    auto b = makeLazyBitmap(width, height, bpp, bottomUp);
    if (!b || !b->forRead())
        return nullptr;
    return b;
}

// The pixels stay pending, so a success here does not mean that the pixel memory can be had; that
// shows at the first forRead or forWrite.
HBITMAP createBitmap(int width, int height, int bpp, bool bottomUp, bool dibSection)
{
    auto b = makeLazyBitmap(width, height, bpp, bottomUp);
    if (!b)
        return nullptr;
    b->dibSection = dibSection;
    return insert(std::move(b));
}

// ---- pixels shared until written ----------------------------------------------------------

namespace {

// Fills the rows of a bitmap with one raw value.
void fillRaw(Bitmap& b, uint32_t raw)
{
    // Goes row by row through the stride and fills whole 32-bit words, the top byte included.
    if (b.bpp == 32) {
        for (int y = 0; y < b.height; ++y) {
            auto* r = reinterpret_cast<uint32_t*>(b.bits + static_cast<size_t>(y) * b.stride);
            std::fill(r, r + b.width, raw);
        }
    } else if (raw == 0) {
        std::memset(b.bits, 0, b.bytes());
    } else {
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                writeRaw(b, x, y, raw);
    }
}

} // namespace

// Both ends of the follow link are plain pointers, so both are undone here: the bitmap leaves its
// owner's list, and its own followers drop their borrowed bits and turn into pending bitmaps of
// value 0.
Bitmap::~Bitmap()
{
    if (follows)
        follows->followers.erase(std::remove(follows->followers.begin(), follows->followers.end(), this),
                                 follows->followers.end());
    // Followers of a bitmap that goes keep nothing of it.
    for (Bitmap* f : followers) {
        f->follows = nullptr;
        f->bits = nullptr;
        f->pending = true;
        f->pendingRaw = 0;
    }
}

// Followers hold copies of these fields, among them a borrowed bits pointer. It has to run after
// each change of bits or pending, or a follower would go on using pixels that have been freed.
void Bitmap::updateFollowers()
{
    for (Bitmap* f : followers) {
        f->width = width;
        f->height = height;
        f->stride = stride;
        f->bits = bits;
        f->pending = pending;
        f->pendingRaw = pendingRaw;
    }
}

// Makes bits readable. A follower has its owner prepare the pixels and borrows the pointer; a
// pending bitmap gets its store now, filled with pendingRaw. If memory runs out the result is
// false and the bitmap is still pending.
bool Bitmap::forRead()
{
    if (follows) {
        if (!follows->forRead())
            return false;
        bits = follows->bits;
        pending = false;
        return true;
    }
    if (!pending)
        return true;
    PixelStorePtr s = newPixelStore(bytes());
    if (!s)
        return false;
    // The store and bits have to be set before fillRaw, which writes through them.
    store = std::move(s);
    bits = store->data();
    pending = false;
    fillRaw(*this, pendingRaw);
    updateFollowers();
    return true;
}

// Makes the pixels this bitmap's own before drawing, keeping what they show. A follower is cut
// loose with a copy, a pending bitmap is filled, and a shared store is copied. The write count
// rises even when the call fails.
bool Bitmap::forWrite()
{
    ++writes;
    if (follows) {
        // Drawn on itself: from now on it has pixels of its own, a copy of what it showed.
        if (!follows->forRead())
            return false;
        // The owner's pixels were made just above, so follow copies them; bits is null afterwards
        // if that copy got no memory.
        follow(nullptr);
        return bits != nullptr;
    }
    if (pending)
        return forRead();
    // Pinned bits were handed out by address and must not move. An unshared store needs no copy
    // either.
    if (pinned || !shared())
        return true;
    PixelStorePtr s = newPixelStore(bytes());
    if (!s)
        return false;
    std::memcpy(s->data(), bits, bytes());
    store = std::move(s);
    bits = store->data();
    updateFollowers();
    return true;
}

// For callers that replace every pixel: it saves the copy forWrite would make, so the old picture
// is not carried into a new store. A caller that leaves pixels out must use forWrite instead.
bool Bitmap::forOverwrite()
{
    ++writes;
    if (pinned)
        return true;
    if (!follows && !pending && !shared())
        return true;
    // The new store is obtained before the link to the owner is cut, so a failure leaves the
    // bitmap as it was.
    PixelStorePtr s = newPixelStore(bytes());
    if (!s)
        return false;
    if (follows) {
        follows->followers.erase(std::remove(follows->followers.begin(), follows->followers.end(), this),
                                 follows->followers.end());
        follows = nullptr;
    }
    store = std::move(s);
    bits = store->data();
    pending = false;
    updateFollowers();
    return true;
}

// Gives the whole bitmap one raw value. For an unpinned 32-bpp bitmap this just records the value
// and drops the store, so clearing a large picture costs no memory until somebody reads it. Other
// bitmaps are filled at once.
void Bitmap::fillPending(uint32_t raw)
{
    ++writes;
    if (pinned || bpp != 32) {
        if (forOverwrite())
            fillRaw(*this, raw);
        return;
    }
    if (follows)
        follow(nullptr);
    store.reset();
    bits = nullptr;
    pending = true;
    pendingRaw = raw;
    updateFollowers();
}

// Takes a finished pixel store as the new contents. It must have at least bytes() bytes in this
// bitmap's own layout; a null or smaller store leaves the picture unchanged.
void Bitmap::adopt(PixelStorePtr s)
{
    ++writes;
    if (!s || s->size() < bytes())
        return;
    // The address of pinned bits is in use outside, so the pixels are copied into place instead of
    // swapping the store.
    if (pinned) {
        std::memcpy(bits, s->data(), bytes());
        return;
    }
    if (follows)
        follow(nullptr);
    store = std::move(s);
    bits = store->data();
    pending = false;
    updateFollowers();
}

// Makes this bitmap show the owner's pixels without holding any itself, or ends that when owner is
// null. Leaving an owner keeps the picture; joining one gives up the bitmap's own store, size and
// depth for the owner's. Following itself or the present owner again does nothing.
void Bitmap::follow(Bitmap* owner)
{
    if (owner == follows || owner == this)
        return;
    if (follows) {
        // It keeps what it showed.
        Bitmap* old = follows;
        old->followers.erase(std::remove(old->followers.begin(), old->followers.end(), this), old->followers.end());
        follows = nullptr;
        // A pending owner has no pixels to copy; taking its fill value gives the same picture
        // without memory.
        if (old->pending) {
            pending = true;
            pendingRaw = old->pendingRaw;
            bits = nullptr;
        } else if (PixelStorePtr s = newPixelStore(bytes())) {
            std::memcpy(s->data(), old->bits, bytes());
            store = std::move(s);
            bits = store->data();
        } else {
            // No memory for a copy: the bitmap falls back to pending value 0 instead of keeping a
            // pointer into the old owner's pixels.
            pending = true;
            pendingRaw = 0;
            bits = nullptr;
        }
    }
    if (!owner)
        return;
    store.reset();
    follows = owner;
    owner->followers.push_back(this);
    bpp = owner->bpp;
    bottomUp = owner->bottomUp;
    width = owner->width;
    height = owner->height;
    stride = owner->stride;
    bits = owner->bits;
    pending = owner->pending;
    pendingRaw = owner->pendingRaw;
}

// An image of the present pixels that stays valid after the bitmap is gone. A top-down 32-bpp
// store is lent without copying; other layouts, and pinned bits that can be changed from outside
// at any time, are copied.
QImage Bitmap::sharedImage()
{
    if (!forRead())
        return {};
    Bitmap* b = follows ? follows : this;
    if (bpp != 32 || bottomUp || b->pinned || !b->store)
        return image().copy();
    // The image owns this extra reference to the store and its cleanup function deletes it, so the
    // pixels live as long as the last copy of the image.
    auto* keep = new PixelStorePtr(b->store);
    // Passing const data makes Qt copy the pixels before it changes the image, so painting on the
    // image does not reach the bitmap.
    return QImage(static_cast<const uchar*>(b->bits), width, height, stride, QImage::Format_RGB32,
                  [](void* p) { delete static_cast<PixelStorePtr*>(p); }, keep);
}

// Makes a second bitmap with the same picture, sharing the store where possible; forWrite
// separates the two when one is drawn on. Colour table and masks are copied, so each can change
// its own.
HBITMAP shareBitmap(HGDIOBJ src, bool dibSection)
{
    Bitmap* s = lookupBitmapForRead(src);
    if (!s)
        return nullptr;
    Bitmap* owner = s->follows ? s->follows : s;
    auto b = std::make_unique<Bitmap>();
    b->width = s->width;
    b->height = s->height;
    b->bpp = s->bpp;
    b->stride = s->stride;
    b->bottomUp = s->bottomUp;
    b->colors = s->colors;
    std::memcpy(b->masks, s->masks, sizeof b->masks);
    b->dibSection = dibSection;
    // Pinned pixels can be written through the address handed out, with no forWrite in between,
    // and such a write would show in both bitmaps. They are copied, as are bits without a store.
    if (!owner->pinned && owner->store) {
        b->store = owner->store;
        b->bits = owner->bits;
    } else {
        b->store = newPixelStore(b->bytes());
        if (!b->store)
            return nullptr;
        b->bits = b->store->data();
        std::memcpy(b->bits, s->bits, b->bytes());
    }
    return insert(std::move(b));
}

// Turns an image into a top-down 32-bpp bitmap, converting other formats first. Null for an empty
// image, a failed conversion or lack of memory.
HBITMAP bitmapFromImage(const QImage& image, bool dibSection)
{
    if (image.isNull())
        return nullptr;
    QImage img = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    auto b = makeLazyBitmap(img.width(), img.height(), 32, false);
    if (!b || img.isNull())
        return nullptr;
    b->dibSection = dibSection;
    // With equal row lengths the image's own memory can serve as the store; otherwise the rows are
    // copied one at a time, since their padding differs.
    if (img.bytesPerLine() == b->stride) {
        b->store = imageStore(img);
        if (!b->store)
            return nullptr;
        b->bits = b->store->data();
        b->pending = false;
    } else {
        if (!b->forOverwrite())
            return nullptr;
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(b->row(y), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
    }
    return insert(std::move(b));
}

// Notes a context as a user, which keeps DeleteObject from removing the bitmap. Stock bitmaps keep
// no list, and a second call for the same context adds nothing.
void Bitmap::attach(DC* dc)
{
    if (stock)
        return;
    if (std::find(users.begin(), users.end(), dc) == users.end())
        users.push_back(dc);
    selectedInto = users.front();
}

// Harmless for a context that is not on the list. selectedInto passes to the earliest remaining
// user.
void Bitmap::detach(DC* dc)
{
    users.erase(std::remove(users.begin(), users.end(), dc), users.end());
    selectedInto = users.empty() ? nullptr : users.front();
}

// For a top-down 32-bpp bitmap the image is a view: painting on it changes the bitmap, and it must
// not be used after the pixels move or go. Other formats give an independent copy. Use sharedImage
// when the image has to last.
QImage Bitmap::image()
{
    if (!forRead())
        return {};
    if (bpp == 32 && !bottomUp)
        return QImage(bits, width, height, stride, QImage::Format_RGB32);
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        rowToBGRX(*this, y, 0, width, reinterpret_cast<uint32_t*>(img.scanLine(y)));
    return img;
}

// ---- pixel formats ---------------------------------------------------------------------------

int nearestIndex(const RGBQUAD* table, int count, COLORREF c)
{
    // Compares squared RGB distances; the first of equally near entries wins, and an empty table
    // gives 0. For grey 128 against black and white the sums are 49152 and 48387, so white is
    // taken.
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int best = 0;
    int bestD = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

namespace {

// The zero test comes first because the loop would not end without a set bit.
inline int maskShift(uint32_t m)
{
    int s = 0;
    if (!m)
        return 0;
    while (!(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
inline int maskBits(uint32_t m)
{
    m >>= maskShift(m);
    int n = 0;
    while (m & 1) {
        m >>= 1;
        ++n;
    }
    return n;
}
// Widens a component to 8 bits by repeating its high bits below: 5-bit 16 becomes 128 | 4 = 132,
// and 31 becomes 255. Wider components lose their low bits.
inline uint32_t expand(uint32_t v, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return v >> (bits - 8);
    uint32_t out = v << (8 - bits);
    out |= out >> bits;
    if (bits < 4)
        out |= out >> (2 * bits);
    return out & 0xFF;
}

// Packs a colour by the bitmap's own masks, in the order red, green, blue. Low bits are cut, not
// rounded: red 255 under mask 0x7C00 is 31 << 10. A zero mask adds nothing.
uint32_t pack16(const Bitmap& b, COLORREF c)
{
    uint32_t out = 0;
    const uint32_t comp[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    for (int i = 0; i < 3; ++i) {
        const int bits = maskBits(b.masks[i]);
        const int shift = maskShift(b.masks[i]);
        uint32_t v = bits >= 8 ? comp[i] << (bits - 8) : comp[i] >> (8 - bits);
        out |= (v << shift) & b.masks[i];
    }
    return out;
}

// The way back is not exact: red 200 is packed as 25 in five bits and comes back as 206. Packing
// 206 gives 25 again, so repeated trips do not drift.
COLORREF unpack16(const Bitmap& b, uint32_t v)
{
    uint32_t comp[3];
    for (int i = 0; i < 3; ++i)
        comp[i] = expand((v & b.masks[i]) >> maskShift(b.masks[i]), maskBits(b.masks[i]));
    return RGB(comp[0], comp[1], comp[2]);
}

} // namespace

// Gives the value a pixel must hold to show the colour. At 8 bpp or less this searches the colour
// table on every call, so loops over pixels should convert once or use a NearestCache.
uint32_t toRaw(const Bitmap& b, COLORREF c)
{
    switch (b.bpp) {
    case 32: return bgrx(c);
    case 24: return bgrx(c);
    case 16: return pack16(b, c);
    default:
        return static_cast<uint32_t>(nearestIndex(b.colors.data(), static_cast<int>(b.colors.size()), c));
    }
}

// An index beyond the colour table reads as black.
COLORREF fromRaw(const Bitmap& b, uint32_t raw)
{
    switch (b.bpp) {
    case 32:
    case 24: return colorref(raw);
    case 16: return unpack16(b, raw);
    default: {
        if (raw >= b.colors.size())
            return 0;
        const RGBQUAD& q = b.colors[raw];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    }
}

// Reads one pixel without a range check; x and y must lie inside the bitmap and its bits must be
// there. The unused top byte of a 32-bpp pixel is masked off, so equal colours compare equal.
uint32_t readRaw(const Bitmap& b, int x, int y)
{
    const uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, r + x * 4, 4);
        return v & 0xFFFFFF;
    }
    case 24: return r[x * 3] | (r[x * 3 + 1] << 8) | (r[x * 3 + 2] << 16);
    case 16: return r[x * 2] | (r[x * 2 + 1] << 8);
    case 8: return r[x];
    // The left pixel of a pair is in the high nibble: x = 5 is the low half of byte 2.
    case 4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return 0;
}

// The counterpart of readRaw, likewise without a range check. At 32 bpp all four bytes are stored,
// the top one as given.
void writeRaw(Bitmap& b, int x, int y, uint32_t v)
{
    uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32: std::memcpy(r + x * 4, &v, 4); break;
    case 24:
        r[x * 3] = v & 0xFF;
        r[x * 3 + 1] = (v >> 8) & 0xFF;
        r[x * 3 + 2] = (v >> 16) & 0xFF;
        break;
    case 16:
        r[x * 2] = v & 0xFF;
        r[x * 2 + 1] = (v >> 8) & 0xFF;
        break;
    case 8: r[x] = static_cast<uint8_t>(v); break;
    case 4: {
        // Two pixels share the byte, so the other nibble must be kept.
        uint8_t& byte = r[x >> 1];
        if (x & 1)
            byte = static_cast<uint8_t>((byte & 0xF0) | (v & 0x0F));
        else
            byte = static_cast<uint8_t>((byte & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 1: {
        uint8_t& byte = r[x >> 3];
        // x = 10 gives 0x20 in byte 1; the seven neighbouring pixels are left alone.
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        byte = (v & 1) ? (byte | bit) : (byte & ~bit);
        break;
    }
    }
}

COLORREF readPixel(const Bitmap& b, int x, int y) { return fromRaw(b, readRaw(b, x, y)); }
void writePixel(Bitmap& b, int x, int y, COLORREF c) { writeRaw(b, x, y, toRaw(b, c)); }

// Converts n pixels from x0 on to 32-bit words with blue in the low byte. At 32 bpp the words are
// copied whole, so their top byte may be anything; mask it before comparing colours, as
// rowFromBGRX and GetDIBits do.
void rowToBGRX(const Bitmap& b, int y, int x0, int n, uint32_t* out)
{
    const uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32:
        std::memcpy(out, r + x0 * 4, static_cast<size_t>(n) * 4);
        break;
    case 24: {
        const uint8_t* p = r + x0 * 3;
        for (int i = 0; i < n; ++i, p += 3)
            out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
        break;
    }
    case 16:
        for (int i = 0; i < n; ++i)
            out[i] = bgrx(unpack16(b, r[(x0 + i) * 2] | (r[(x0 + i) * 2 + 1] << 8)));
        break;
    default: {
        // Entries past the end of the colour table are filled with black, so every index a pixel
        // can hold has an answer and the loops need no range test.
        uint32_t lut[256];
        const size_t nc = b.colors.size();
        for (size_t i = 0; i < 256; ++i)
            lut[i] = i < nc ? (b.colors[i].rgbBlue | (b.colors[i].rgbGreen << 8) | (b.colors[i].rgbRed << 16)) : 0;
        if (b.bpp == 8) {
            for (int i = 0; i < n; ++i)
                out[i] = lut[r[x0 + i]];
        } else {
            for (int i = 0; i < n; ++i)
                out[i] = lut[readRaw(b, x0 + i, y)];
        }
    }
    }
}

// The counterpart of rowToBGRX. A cache must have been built for this bitmap's colour table, since
// its indices are stored unchecked; without one the table is searched whenever the colour changes.
void rowFromBGRX(Bitmap& b, int y, int x0, int n, const uint32_t* in, NearestCache* cache)
{
    uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32:
        std::memcpy(r + x0 * 4, in, static_cast<size_t>(n) * 4);
        break;
    case 24: {
        uint8_t* p = r + x0 * 3;
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = in[i] & 0xFF;
            p[1] = (in[i] >> 8) & 0xFF;
            p[2] = (in[i] >> 16) & 0xFF;
        }
        break;
    }
    case 16:
        for (int i = 0; i < n; ++i) {
            const uint32_t v = pack16(b, colorref(in[i]));
            r[(x0 + i) * 2] = v & 0xFF;
            r[(x0 + i) * 2 + 1] = (v >> 8) & 0xFF;
        }
        break;
    default: {
        if (cache) {
            if (b.bpp == 8) {
                for (int i = 0; i < n; ++i)
                    r[x0 + i] = static_cast<uint8_t>(cache->index(in[i]));
            } else {
                for (int i = 0; i < n; ++i)
                    writeRaw(b, x0 + i, y, cache->index(in[i]));
            }
            break;
        }
        // Nearest entry, remembering the last colour (pictures have runs).
        uint32_t lastIn = 0xFFFFFFFF, lastOut = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t p = in[i] & 0xFFFFFF;
            if (p != lastIn) {
                lastIn = p;
                lastOut = static_cast<uint32_t>(nearestIndex(b.colors.data(), static_cast<int>(b.colors.size()), colorref(p)));
            }
            writeRaw(b, x0 + i, y, lastOut);
        }
    }
    }
}

// ---- device contexts ------------------------------------------------------------------------

DC::~DC()
{
    // Leaves the bitmap's list of users, which would otherwise hold a dangling pointer and keep
    // the bitmap from being deleted. The bitmap itself lives on, while the clip region belongs to
    // the context and goes with it.
    if (bitmap)
        bitmap->detach(this);
    if (clipRegion)
        remove(clipRegion);
}

int DC::width() const
{
    if (surface == Surface::Screen)
        return gScreen ? gScreen->width() : 1024;
    return bitmap ? bitmap->width : 0;
}

int DC::height() const
{
    if (surface == Surface::Screen)
        return gScreen ? gScreen->height() : 768;
    return bitmap ? bitmap->height : 0;
}

// Reports a changed area to the context's callback, cut to the surface; right and bottom are
// exclusive. On a 1024 x 768 surface (-5, 0, 2000, 10) is reported as (0, 0, 1024, 10), and an
// area wholly outside is not reported.
void DC::notify(int left, int top, int right, int bottom) const
{
    if (!changed)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width());
    bottom = std::min(bottom, height());
    if (left < right && top < bottom)
        changed(RECT{left, top, right, bottom});
}

// The clip in surface coordinates: the region is moved by the context's origin and cut to the
// surface. If there is no region, or its handle no longer finds one, the whole surface is the
// clip.
QRegion clipOf(const DC& dc)
{
    QRegion all(0, 0, dc.width(), dc.height());
    if (dc.clipRegion) {
        if (auto* r = lookupAs<Region>(dc.clipRegion, OBJ_REGION))
            return all.intersected(r->rgn.translated(dc.origin.x, dc.origin.y));
    }
    return all;
}

namespace {

HBITMAP& defaultBitmap()
{
    // The 1x1 monochrome bitmap a fresh memory context holds.
    static HBITMAP h = [] {
        auto b = makeBitmap(1, 1, 1, false);
        // Being stock keeps it through DeleteObject and forceDeleteBitmap. Every fresh memory
        // context points at this one bitmap, so it must outlast them.
        b->stock = true;
        return insert(std::move(b));
    }();
    return h;
}

HDC makeDC(Surface surface)
{
    auto dc = std::make_unique<DC>();
    dc->surface = surface;
    if (surface == Surface::Screen)
        dc->type = OBJ_DC;
    initDC(*dc);
    if (surface == Surface::Memory) {
        dc->bitmapHandle = defaultBitmap();
        // No attach is needed, since a stock bitmap does not record its users.
        dc->bitmap = peekBitmap(dc->bitmapHandle);
    }
    return insert(std::move(dc));
}

} // namespace

// Deletes a bitmap even while it is selected. Memory contexts go back to the default bitmap and
// others are left without one, so that no context keeps a pointer to the deleted object.
void forceDeleteBitmap(HBITMAP h)
{
    Bitmap* b = peekBitmap(h);
    if (!b || b->stock)
        return;
    // A copy, because detach below removes entries from the bitmap's own list.
    const std::vector<DC*> users = b->users;
    for (DC* dc : users) {
        b->detach(dc);
        if (dc->surface == Surface::Memory) {
            dc->bitmapHandle = defaultBitmap();
            dc->bitmap = peekBitmap(dc->bitmapHandle);
        } else {
            dc->bitmapHandle = nullptr;
            dc->bitmap = nullptr;
        }
    }
    remove(h);
}

// Despite the singular name providers add up: each call appends one, and an empty function removes
// them all.
void setWindowDCProvider(WindowDCProvider provider)
{
    if (provider)
        windowProviders().push_back(std::move(provider));
    else
        windowProviders().clear();
}

void setScreenSource(ScreenSource* source) { gScreen = source; }
ScreenSource* screenSource() { return gScreen; }

// Makes a context that draws on a window's bitmap and passes changed areas to the callback. The
// bitmap is not owned, but attaching the context makes DeleteObject refuse it until the context is
// gone.
HDC createWindowDC(HWND window, HBITMAP bmp, std::function<void(const RECT&)> changed)
{
    Bitmap* b = peekBitmap(bmp);
    if (!b)
        return nullptr;
    auto dc = std::make_unique<DC>();
    dc->type = OBJ_DC;
    dc->surface = Surface::Window;
    initDC(*dc);
    dc->bitmap = b;
    dc->bitmapHandle = bmp;
    dc->window = window;
    dc->changed = std::move(changed);
    // The address stays the same when the unique_ptr is moved into the table, so the bitmap may
    // keep it.
    b->attach(dc.get());
    return insert(std::move(dc));
}

} // namespace gdi

using namespace gdi;

extern "C" {

// The argument is just checked for being a live context or null; nothing is copied from it. The
// result holds the 1x1 monochrome bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !peekDC(dc))
        return nullptr;
    return makeDC(Surface::Memory);
}

// Removes any kind of context, those from GetDC included. The destructor releases the bitmap and
// the clip region.
BOOL DeleteDC(HDC h)
{
    if (!peekDC(h))
        return 0;
    remove(h);
    return 1;
}

// Each call for window 0 makes a new screen context, which ReleaseDC has to remove again. Other
// windows are left to the providers, and null means that none of them knew the window.
HDC GetDC(HWND wnd)
{
    if (wnd == 0) {
        HDC h = makeDC(Surface::Screen);
        // This mark is what ReleaseDC asks for; contexts made by CreateCompatibleDC do not get it
        // here and are refused there.
        peekDC(h)->fromGetDC = true;
        return h;
    }
    if (HDC h = windowDC(wnd, false)) {
        peekDC(h)->fromGetDC = true;
        return h;
    }
    return nullptr;
}

HDC GetWindowDC(HWND wnd)
{
    if (wnd == 0)
        return GetDC(0);
    // Differs from GetDC in the flag alone, which is handed on to the providers.
    if (HDC h = windowDC(wnd, true)) {
        peekDC(h)->fromGetDC = true;
        return h;
    }
    return nullptr;
}

// Destroys the context, so the handle is dead afterwards and the next GetDC gives a new one. The
// window argument is not compared with the context's own.
int ReleaseDC(HWND wnd, HDC h)
{
    DC* dc = peekDC(h);
    if (!dc || !dc->fromGetDC)
        return 0;
    remove(h);
    return 1;
}

HWND WindowFromDC(HDC h)
{
    DC* dc = peekDC(h);
    return dc ? dc->window : 0;
}

BOOL GetDCOrgEx(HDC h, POINT* origin)
{
    DC* dc = peekDC(h);
    if (!dc || !origin)
        return 0;
    *origin = dc->screenOrigin;
    return 1;
}

int GetDeviceCaps(HDC h, int index)
{
    DC* dc = peekDC(h);
    if (!dc)
        return 0;
    // The depth of the selected bitmap counts for memory contexts alone; screen and window
    // contexts report 32. A fresh memory context therefore reports 1.
    const int bpp = dc->surface == Surface::Memory && dc->bitmap ? dc->bitmap->bpp : 32;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return 1; // DT_RASDISPLAY
    case HORZRES: return dc->width();
    case VERTRES: return dc->height();
    case DESKTOPHORZRES: return dc->width();
    case DESKTOPVERTRES: return dc->height();
    // Millimetres at 96 dots per inch: a width of 1024 gives 1024 * 254 / 960, rounded to 271.
    case HORZSIZE: return MulDiv(dc->width(), 254, 960);
    case VERTSIZE: return MulDiv(dc->height(), 254, 960);
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    // 16 for 4 bpp and 256 for 8 bpp; deeper formats report -1.
    case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    }
    return 0;
}

// Puts an object into a context and returns the handle it replaces, which callers keep to put it
// back later. The object's type decides which field changes. Null when either handle is dead or
// the type cannot be selected.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj)
{
    DC* dc = peekDC(h);
    Object* o = lookup(obj);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ old = nullptr;
    switch (o->type) {
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        // Screen and window contexts keep the bitmap they were made with.
        if (dc->surface != Surface::Memory)
            return nullptr;
        // Unlike the original system, a bitmap may be selected into more than one context
        // at a time (a picture's bitmap that a picture box also shows): each of them draws on
        // the same pixels, and the bitmap stays until the last one lets go of it.
        old = dc->bitmapHandle;
        // Detaching comes before attaching, so selecting the bitmap that is already there leaves
        // it with one entry in its list of users.
        if (dc->bitmap)
            dc->bitmap->detach(dc);
        dc->bitmap = b;
        dc->bitmapHandle = obj;
        b->attach(dc);
        return old;
    }
    case OBJ_PEN:
    // Pens, brushes and fonts are held by handle alone; unlike bitmaps they keep no list of the
    // contexts that use them.
    case OBJ_EXTPEN: old = dc->pen; dc->pen = obj; return old;
    case OBJ_BRUSH: old = dc->brush; dc->brush = obj; return old;
    case OBJ_FONT: old = dc->font; dc->font = obj; return old;
    case OBJ_REGION: {
        // Selecting a region sets the clip to a copy of it; the result is the region kind.
        SelectClipRgn(h, obj);
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(GetClipBox(h, nullptr)));
    }
    default: return nullptr;
    }
}

// Deletes an object that nothing holds. Zero means that the handle is dead, names a context or
// names a bitmap still selected somewhere; the caller has to select another bitmap first and try
// again.
BOOL DeleteObject(HGDIOBJ h)
{
    Object* o = lookup(h);
    if (!o)
        return 0;
    if (o->stock)
        return 1; // stock objects stay
    // Contexts are removed through DeleteDC or ReleaseDC instead.
    if (o->type == OBJ_DC || o->type == OBJ_MEMDC)
        return 0;
    if (o->type == OBJ_BITMAP && !static_cast<Bitmap*>(o)->users.empty())
        return 0; // still selected into a context
    remove(h);
    return 1;
}

DWORD GetObjectType(HGDIOBJ h)
{
    Object* o = lookup(h);
    return o ? o->type : 0;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type)
{
    DC* dc = peekDC(h);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_PAL: return dc->palette;
    case OBJ_BITMAP: return dc->bitmapHandle;
    }
    return nullptr;
}

// Copies a description of the object into out, cut to size bytes, and returns the byte count. With
// out null it returns the size to provide. For a DIB section even that question pins the pixels,
// as this happens before out is looked at.
int GetObjectA(HGDIOBJ h, int size, void* out)
{
    Object* o = lookup(h);
    if (!o)
        return 0;
    switch (o->type) {
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        if (b->dibSection) {
            // A DIB section's bits are handed out: from now on they are its own and stay put.
            if (!b->forWrite())
                return 0;
            // Pinning follows forWrite, which first separates the pixels from a shared store; the
            // other way round the address handed out could belong to several bitmaps.
            b->pinned = true;
        }
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        // A device bitmap reports rows padded to 16 bits, a DIB section its real rows.
        bm.bmWidthBytes = b->dibSection ? b->stride : ((b->width * b->bpp + 15) / 16) * 2;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bpp);
        bm.bmBits = b->dibSection ? b->bits : nullptr;
        if (!out)
            return b->dibSection ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
        // With room for the larger structure a DIB section also reports its header and masks; a
        // smaller buffer gets the BITMAP part.
        if (b->dibSection && size >= int(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = b->width;
            // The sign carries the row order: positive for bottom-up, negative for top-down.
            ds.dsBmih.biHeight = b->bottomUp ? b->height : -b->height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(b->bpp);
            // The green mask tells the layouts apart: 0x03E0 is the default 5-5-5, and another
            // such as 0x07E0 has to be stated through the masks.
            ds.dsBmih.biCompression = b->bpp == 16 && b->masks[1] != 0x03E0 ? BI_BITFIELDS : BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b->stride) * b->height;
            ds.dsBmih.biClrUsed = b->bpp <= 8 ? static_cast<DWORD>(b->colors.size()) : 0;
            if (b->bpp == 16)
                std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
            std::memcpy(out, &ds, sizeof ds);
            return sizeof ds;
        }
        const int n = std::min<int>(size, sizeof bm);
        if (n <= 0)
            return 0;
        std::memcpy(out, &bm, static_cast<size_t>(n));
        return n;
    }
    case OBJ_PEN:
    case OBJ_EXTPEN: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        if (!out)
            return sizeof lp;
        const int n = std::min<int>(size, sizeof lp);
        std::memcpy(out, &lp, static_cast<size_t>(std::max(n, 0)));
        return n;
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{b->style, b->color, static_cast<uintptr_t>(b->hatch)};
        if (!out)
            return sizeof lb;
        const int n = std::min<int>(size, sizeof lb);
        std::memcpy(out, &lb, static_cast<size_t>(std::max(n, 0)));
        return n;
    }
    case OBJ_FONT: {
        auto* f = static_cast<Font*>(o);
        if (!out)
            return sizeof f->log;
        const int n = std::min<int>(size, sizeof f->log);
        std::memcpy(out, &f->log, static_cast<size_t>(std::max(n, 0)));
        return n;
    }
    // A palette reports just its number of entries, as a 16-bit value.
    case OBJ_PAL: {
        auto* p = static_cast<Palette*>(o);
        const WORD count = static_cast<WORD>(p->entries.size());
        if (!out)
            return sizeof count;
        if (size < int(sizeof count))
            return 0;
        std::memcpy(out, &count, sizeof count);
        return sizeof count;
    }
    }
    return 0;
}

// ---- bitmaps ---------------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height)
{
    DC* dc = peekDC(h);
    if (!dc)
        return nullptr;
    // Window and screen contexts give 32 bpp, a memory context the depth of its selected bitmap.
    // To get a colour bitmap for a memory context, pass the window's context rather than the fresh
    // memory one.
    int bpp = 32;
    if (dc->surface == Surface::Memory && dc->bitmap)
        bpp = dc->bitmap->bpp; // a fresh memory context holds a monochrome bitmap
    if (width == 0 || height == 0)
        return insert(makeBitmap(1, 1, 1, false)); // a 1x1 monochrome bitmap, as documented
    auto b = makeLazyBitmap(width, height, bpp, false);
    if (!b)
        return nullptr;
    // Equal depth is not enough for few colours: without the same table the indices would stand
    // for other colours. A monochrome bitmap keeps its black and white.
    if (bpp <= 8 && bpp > 1 && dc->bitmap)
        b->colors = dc->bitmap->colors;
    if (bpp == 16 && dc->bitmap)
        std::memcpy(b->masks, dc->bitmap->masks, sizeof b->masks);
    return insert(std::move(b));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1)
        return nullptr;
    int bpp = static_cast<int>(bitsPerPixel);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    // With initial bits the rows are written below and need real memory; without them the pixels
    // can stay pending.
    auto b = bits ? makeBitmap(width, height, bpp, false) : makeLazyBitmap(width, height, bpp, false);
    if (!b)
        return nullptr;
    if (bpp > 1 && bpp <= 8) {
        // A device bitmap of few colours: the halftone palette's first entries.
        const std::vector<RGBQUAD>& h = halftonePalette();
        for (size_t i = 0; i < b->colors.size(); ++i)
            b->colors[i] = h[i];
    }
    if (bits) {
        // The caller's rows are padded to 16 bits.
        const int srcStride = ((width * bpp + 15) / 16) * 2;
        // A row padded to 16 bits is no longer than the bitmap's own, padded to 32, so the copy
        // fits: 10 monochrome pixels are 2 bytes against 4.
        const uint8_t* s = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(b->row(y), s + static_cast<ptrdiff_t>(y) * srcStride, static_cast<size_t>(srcStride));
    }
    return insert(std::move(b));
}

} // extern "C"

namespace gdi {
namespace {

// Reads the colour table and masks of a BITMAPINFO into a bitmap.
bool headerFormat(const BITMAPINFO* info, UINT usage, HDC dc, int& bpp, std::vector<RGBQUAD>& colors,
                  uint32_t masks[3], bool& ok)
{
    const BITMAPINFOHEADER& h = info->bmiHeader;
    bpp = h.biBitCount;
    ok = (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
    if (!ok)
        return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return ok = false;
    if (h.biCompression == BI_BITFIELDS && bpp != 16 && bpp != 32)
        return ok = false;
    // The masks or the colour table start right after the header, whose length is its own biSize;
    // zero is taken as the plain header's size.
    const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + (h.biSize ? h.biSize : sizeof(BITMAPINFOHEADER));
    if (h.biCompression == BI_BITFIELDS && bpp == 16) {
        std::memcpy(masks, after, 12);
    }
    if (bpp <= 8) {
        const int max = 1 << bpp;
        int n = h.biClrUsed ? std::min<int>(static_cast<int>(h.biClrUsed), max) : max;
        // Sized for the full depth even when fewer entries are given, so each pixel value has an
        // entry and those not supplied are black.
        colors.assign(static_cast<size_t>(max), RGBQUAD{0, 0, 0, 0});
        if (usage == DIB_PAL_COLORS) {
            // Indices into the context's palette (the default palette when none).
            const uint16_t* idx = reinterpret_cast<const uint16_t*>(after);
            const Palette* pal = nullptr;
            if (DC* d = peekDC(dc))
                pal = lookupAs<Palette>(d->palette, OBJ_PAL);
            for (int i = 0; i < n; ++i) {
                const size_t k = idx[i];
                // Palette indices that are out of range leave black. The fields are named one by
                // one because PALETTEENTRY starts with red and RGBQUAD with blue.
                if (pal && k < pal->entries.size()) {
                    const PALETTEENTRY& e = pal->entries[k];
                    colors[static_cast<size_t>(i)] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
                } else if (!pal && k < defaultPalette().size()) {
                    colors[static_cast<size_t>(i)] = defaultPalette()[k];
                }
            }
        } else {
            const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(after);
            for (int i = 0; i < n; ++i)
                colors[static_cast<size_t>(i)] = RGBQUAD{table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed, 0};
        }
    }
    return true;
}

// The format a BITMAPINFO describes: size, depth, row order, colour table and masks.
struct DibFormat {
    // The masks start as 5-5-5, which stands for 16 bpp unless the header brings its own.
    int width = 0, height = 0, bpp = 0;
    bool bottomUp = false;
    std::vector<RGBQUAD> colors;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
};

// False for a header that no DIB can have.
bool dibFormat(const BITMAPINFO* info, UINT usage, HDC dc, DibFormat& f)
{
    bool ok;
    if (!headerFormat(info, usage, dc, f.bpp, f.colors, f.masks, ok))
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // INT_MIN is refused because its sign change below does not fit in an int.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN)
        return false;
    f.width = h.biWidth;
    f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    f.bottomUp = h.biHeight > 0;
    return true;
}

// Gives a DIB section the colour table and masks of its format.
void applyFormat(Bitmap& b, const DibFormat& f)
{
    b.dibSection = true;
    if (f.bpp <= 8)
        b.colors = f.colors;
    if (f.bpp == 16)
        std::memcpy(b.masks, f.masks, sizeof f.masks);
}

} // namespace

// The view points into the caller's memory and has no store of its own, so that memory must
// outlive it. Nothing is inserted into the object table. The buffer's length is not known here; it
// has to hold every row the header describes.
std::unique_ptr<Bitmap> dibView(const void* bits, const BITMAPINFO* info, UINT usage, HDC dc)
{
    if (!info || !bits)
        return nullptr;
    DibFormat f;
    if (!dibFormat(info, usage, dc, f))
        return nullptr;
    const int64_t stride = ((int64_t(f.width) * f.bpp + 31) / 32) * 4;
    if (stride * f.height > (int64_t(1) << 31))
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->width = f.width;
    b->height = f.height;
    b->bpp = f.bpp;
    b->stride = static_cast<int>(stride);
    b->bottomUp = f.bottomUp;
    b->bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
    applyFormat(*b, f);
    return b;
}

} // namespace gdi

extern "C" {

// Makes a bitmap whose pixels the program writes directly through *bits. The pointer is cleared
// first, so after any failure the caller finds null there, and it stays good until the bitmap is
// deleted.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset)
{
    if (bits)
        *bits = nullptr;
    if (!info || section)
        return nullptr; // file-mapping sections are not offered
    DibFormat f;
    if (!dibFormat(info, usage, dc, f))
        return nullptr;
    // The memory is needed at once because its address is returned; a lazy bitmap would have none
    // to give.
    auto b = makeBitmap(f.width, f.height, f.bpp, f.bottomUp);
    if (!b)
        return nullptr;
    applyFormat(*b, f);
    b->pinned = true; // its bits are the caller's to write
    if (bits)
        *bits = b->bits;
    return insert(std::move(b));
}

// Makes a device bitmap compatible with the context, not one in the header's format, and with
// CBM_INIT converts the given pixels into it through SetDIBits. The bitmap is returned even if
// that conversion sets no lines.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (!header)
        return nullptr;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP h = CreateCompatibleBitmap(dc ? dc : nullptr, header->biWidth, height);
    if (!dc) {
        // No context: a device bitmap of the screen's format.
        HDC screen = GetDC(0);
        h = CreateCompatibleBitmap(screen, header->biWidth, height);
        ReleaseDC(0, screen);
    }
    if (h && (init & CBM_INIT) && bits && info)
        SetDIBits(dc, h, 0, static_cast<UINT>(height), bits, info, usage);
    return h;
}

// Writes scan lines start to start + lines - 1 of a DIB into a bitmap, converting the format where
// needed, and returns how many reached it. Picture rows are matched from the top and nothing is
// stretched; columns beyond the narrower width are left out.
int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    // Peeking is enough here, as the choice between forOverwrite and forWrite has to wait until
    // the size of the update is known.
    Bitmap* b = peekBitmap(bmp);
    if (!b || !bits || !info)
        return 0;
    DibFormat f;
    if (!dibFormat(info, usage, dc, f))
        return 0;
    const int bpp = f.bpp;
    const int srcH = f.height;
    const bool srcBottomUp = f.bottomUp;
    if (start >= static_cast<UINT>(srcH))
        return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(srcH) - start);
    // Rows that cover the whole bitmap replace it: nothing of the old pixels is made or copied.
    const bool whole = start == 0 && lines == static_cast<UINT>(srcH) && srcH == b->height && f.width >= b->width;
    if (!(whole ? b->forOverwrite() : b->forWrite()))
        return 0;
    // A temporary Bitmap describes the caller's buffer, so the ordinary row functions can read it.
    // It has no store and frees nothing.
    Bitmap src;
    src.width = f.width;
    src.height = srcH;
    src.bpp = bpp;
    src.stride = ((f.width * bpp + 31) / 32) * 4;
    src.bottomUp = srcBottomUp;
    src.colors = f.colors;
    std::memcpy(src.masks, f.masks, sizeof f.masks);
    // The caller's buffer holds `lines` scan lines, from line `start` (counted from the
    // bottom for a bottom-up DIB). Point `bits` so that row() finds them.
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    src.bits = const_cast<uint8_t*>(base) - static_cast<ptrdiff_t>(start) * src.stride;
    const int w = std::min(b->width, src.width);
    std::vector<uint32_t> buf(static_cast<size_t>(w));
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        const int line = static_cast<int>(start + i);         // scan line number
        const int y = srcBottomUp ? srcH - 1 - line : line;  // its picture row
        if (y < 0 || y >= b->height)
            continue;
        // Rows are copied as bytes where the values mean the same on both sides: at 24 and 32 bpp,
        // or with equal colour tables. 16 bpp goes through BGRX, as the masks may differ.
        if (b->bpp == src.bpp && b->bpp >= 24) {
            std::memcpy(b->row(y), src.row(y), static_cast<size_t>(w) * (b->bpp / 8));
        } else if (b->bpp == src.bpp && b->bpp <= 8 && b->colors.size() == src.colors.size() &&
                   std::equal(b->colors.begin(), b->colors.end(), src.colors.begin(), [](const RGBQUAD& a, const RGBQUAD& c) {
                       return a.rgbRed == c.rgbRed && a.rgbGreen == c.rgbGreen && a.rgbBlue == c.rgbBlue;
                   }) && w == src.width) {
            std::memcpy(b->row(y), src.row(y), static_cast<size_t>((w * b->bpp + 7) / 8));
        } else {
            rowToBGRX(src, y, 0, w, buf.data());
            rowFromBGRX(*b, y, 0, w, buf.data());
        }
        ++done;
    }
    // Each context that shows the bitmap reports its whole area, even after a change of few lines.
    for (DC* user : b->users)
        user->notify(0, 0, b->width, b->height);
    return done;
}

// Copies scan lines out of a bitmap in the format the caller's header asks for. The header is also
// an output: it gets the image size and, up to 8 bpp, the colour table, so the caller must leave
// room for that table behind it.
int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    Bitmap* b = peekBitmap(bmp);
    if (!b || !info)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) - 0 && h.biSize != 12)
        return 0;
    // A depth of zero asks about the bitmap: the header is filled in and no pixels or colour table
    // are copied.
    if (h.biBitCount == 0) {
        // Describe the bitmap.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bpp);
        h.biCompression = b->bpp == 16 && b->masks[1] != 0x03E0 ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = static_cast<DWORD>(b->stride) * b->height;
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        if (b->bpp == 16 && h.biCompression == BI_BITFIELDS)
            std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof(BITMAPINFOHEADER), b->masks, 12);
        return b->height;
    }
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return 0;
    if (!b->forRead())
        return 0;
    const int dstW = h.biWidth;
    const int dstH = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (dstW <= 0 || dstH <= 0)
        return 0;
    const bool dstBottomUp = h.biHeight > 0;
    const int stride = ((dstW * bpp + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride) * static_cast<DWORD>(dstH);

    // As in SetDIBits, a temporary Bitmap stands for the caller's buffer, with no store of its
    // own.
    Bitmap out;
    out.width = dstW;
    out.height = dstH;
    out.bpp = bpp;
    out.stride = stride;
    out.bottomUp = dstBottomUp;
    uint8_t* after = reinterpret_cast<uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
    if (bpp == 16 && h.biCompression == BI_BITFIELDS)
        std::memcpy(out.masks, after, 12);

    if (bpp <= 8) {
        // The colour table: the bitmap's own at the same depth; else the exact colours when
        // they fit, else the halftone palette.
        const size_t max = size_t(1) << bpp;
        if (b->bpp == bpp) {
            out.colors = b->colors;
        } else {
            // The distinct colours in order of first appearance, rows top first, as long as
            // they fit (an open-addressed set of four times the room).
            std::vector<uint32_t> seen;
            std::vector<uint32_t> set(max * 4, 0xFFFFFFFF);
            // The set's size is a power of two (1024 for 8 bpp), so the mask can replace a
            // division. At most a quarter is filled, so the search for a free place ends.
            // 0xFFFFFFFF marks a free place, which no 24-bit colour can equal.
            const uint32_t setMask = static_cast<uint32_t>(set.size() - 1);
            bool fits = true;
            std::vector<uint32_t> rowBuf(static_cast<size_t>(b->width));
            for (int y = 0; y < b->height && fits; ++y) {
                rowToBGRX(*b, y, 0, b->width, rowBuf.data());
                uint32_t last = 0xFFFFFFFF;
                for (uint32_t p : rowBuf) {
                    p &= 0xFFFFFF;
                    if (p == last)
                        continue;
                    last = p;
                    uint32_t slot = (p * 2654435761u) & setMask;
                    while (set[slot] != 0xFFFFFFFF && set[slot] != p)
                        slot = (slot + 1) & setMask;
                    if (set[slot] == p)
                        continue;
                    // One colour more than the table holds: the search stops and a fixed palette
                    // is used, with nearest matches.
                    if (seen.size() == max) {
                        fits = false;
                        break;
                    }
                    set[slot] = p;
                    seen.push_back(p);
                }
            }
            if (fits) {
                out.colors.assign(max, RGBQUAD{0, 0, 0, 0});
                for (size_t i = 0; i < seen.size(); ++i)
                    out.colors[i] = RGBQUAD{static_cast<BYTE>(seen[i] & 0xFF), static_cast<BYTE>((seen[i] >> 8) & 0xFF),
                                            static_cast<BYTE>((seen[i] >> 16) & 0xFF), 0};
                // An all-black picture would leave both monochrome entries black; entry 1 is made
                // white.
                if (bpp == 1 && seen.size() == 1 && seen[0] == 0)
                    out.colors[1] = RGBQUAD{255, 255, 255, 0};
            } else if (bpp == 8) {
                out.colors = halftonePalette();
            } else if (bpp == 4) {
                out.colors = defaultPalette16();
            } else {
                out.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
            }
        }
        // The caller asked for palette indices instead of colours, and the table is written as 0,
        // 1, 2 and so on.
        if (usage == DIB_PAL_COLORS) {
            auto* idx = reinterpret_cast<uint16_t*>(after);
            for (size_t i = 0; i < out.colors.size(); ++i)
                idx[i] = static_cast<uint16_t>(i);
        } else {
            std::memcpy(after, out.colors.data(), out.colors.size() * sizeof(RGBQUAD));
        }
        h.biClrUsed = 0;
    }
    // Without a buffer the call just fills in the header and the table, so a program can size its
    // memory before asking for the pixels.
    if (!bits)
        return b->height;
    // Scan lines start .. start+lines-1, counted from the bottom for a bottom-up request.
    const UINT avail = static_cast<UINT>(std::min(b->height, dstH));
    if (start >= avail)
        return 0;
    lines = std::min<UINT>(lines, avail - start);
    out.bits = static_cast<uint8_t*>(bits) - static_cast<ptrdiff_t>(start) * stride;
    const int w = std::min(dstW, b->width);
    std::vector<uint32_t> buf(static_cast<size_t>(w));
    std::unique_ptr<NearestCache> cache;
    // Needed when colours must be matched to a table; at equal depth the indices are copied as
    // they are.
    if (bpp <= 8 && b->bpp != bpp)
        cache = std::make_unique<NearestCache>(out.colors);
    for (UINT i = 0; i < lines; ++i) {
        const int line = static_cast<int>(start + i);
        const int srcY = dstBottomUp ? b->height - 1 - line : line;
        const int dstY = dstBottomUp ? dstH - 1 - line : line;
        // At equal depth the output took over the bitmap's own table above, so the indices keep
        // their meaning. 16 bpp is converted, as the two sets of masks may differ.
        if (bpp == b->bpp && (bpp >= 24 || bpp <= 8)) {
            std::memcpy(out.row(dstY), b->row(srcY), static_cast<size_t>((w * bpp + 7) / 8));
            continue;
        }
        rowToBGRX(*b, srcY, 0, w, buf.data());
        rowFromBGRX(out, dstY, 0, w, buf.data(), cache.get()); // exact when the colour is in the table
    }
    return static_cast<int>(lines);
}

UINT GetDIBColorTable(HDC h, UINT start, UINT count, RGBQUAD* colors)
{
    DC* dc = peekDC(h);
    if (!dc || !dc->bitmap || dc->bitmap->bpp > 8 || !colors || !dc->bitmap->dibSection)
        return 0; // a device bitmap has no colour table of its own
    const auto& t = dc->bitmap->colors;
    if (start >= t.size())
        return 0;
    // Cut to the end of the table: start 250 and count 20 with 256 entries give 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(t.size()) - start);
    std::memcpy(colors, t.data() + start, n * sizeof(RGBQUAD));
    return n;
}

// Replaces colours of the selected bitmap and returns how many were set. The stock bitmap is
// refused, as every fresh memory context shares it.
UINT SetDIBColorTable(HDC h, UINT start, UINT count, const RGBQUAD* colors)
{
    DC* dc = lookupDC(h);
    if (!dc || !dc->bitmap || dc->bitmap->bpp > 8 || !colors || dc->bitmap->stock)
        return 0;
    auto& t = dc->bitmap->colors;
    if (start >= t.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(t.size()) - start);
    for (UINT i = 0; i < n; ++i)
        t[start + i] = RGBQUAD{colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed, 0};
    // The pixels hold indices, so a new table can change the look of any of them; the whole
    // surface is reported.
    dc->notify(0, 0, dc->width(), dc->height());
    return n;
}

} // extern "C"
