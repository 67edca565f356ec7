// Picture objects.
#include "platform/gdi/Picture.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"

namespace gdi {

// MulDiv rounds to the nearest whole number, so a pixel size survives the trip both ways: 100
// pixels give 2646, and 2646 gives 100 again.
int pixelsToHimetric(int pixels) { return MulDiv(pixels, 2540, 96); }
int himetricToPixels(int himetric) { return MulDiv(himetric, 96, 2540); }

Picture::Picture(int type, HGDIOBJ handle, HPALETTE palette, bool own, int w, int h)
    : type_(type), handle_(handle), palette_(palette), own_(own), width_(w), height_(h)
{
}

Picture::~Picture()
{
    // Without ownership the handles stay the caller's to free, so nothing here touches them.
    if (!own_)
        return;
    switch (type_) {
    case PICTYPE_BITMAP:
        if (handle_) {
            // A bitmap still selected into a context is taken out of it first.
            forceDeleteBitmap(handle_);
        }
        if (palette_)
            DeleteObject(palette_);
        break;
    case PICTYPE_ICON:
        if (handle_)
            DestroyIcon(handle_);
        break;
    // The two metafile types land here; their handles go through DeleteObject.
    default:
        if (handle_)
            DeleteObject(handle_);
        break;
    }
}

int Picture::pixelWidth() const { return himetricToPixels(width_); }
int Picture::pixelHeight() const { return himetricToPixels(height_); }

} // namespace gdi

using namespace gdi;

HRESULT OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, PicturePtr* out)
{
    if (!out)
        return E_INVALIDARG;
    // Cleared before the description is checked, so a refused call leaves *out empty instead of
    // holding an earlier picture.
    out->reset();
    if (!desc) {
        // No description: an empty picture.
        *out = std::make_shared<Picture>(PICTYPE_UNINITIALIZED, nullptr, nullptr, false, 0, 0);
        return S_OK;
    }
    // picType is unsigned; the cast turns 0xFFFFFFFF back into -1, so that PICTYPE_UNINITIALIZED
    // can match.
    switch (static_cast<int>(desc->picType)) {
    case PICTYPE_NONE:
    case PICTYPE_UNINITIALIZED:
        *out = std::make_shared<Picture>(static_cast<int>(desc->picType), nullptr, nullptr, false, 0, 0);
        return S_OK;
    case PICTYPE_BITMAP: {
        Bitmap* b = peekBitmap(desc->bmp.hbitmap);
        if (!b)
            return E_INVALIDARG;
        // A handle that is not a palette is dropped, not refused: the bitmap still makes a
        // picture, with a null hPal().
        HPALETTE pal = lookup(desc->bmp.hpal, OBJ_PAL) ? desc->bmp.hpal : nullptr;
        *out = std::make_shared<Picture>(PICTYPE_BITMAP, desc->bmp.hbitmap, pal, own != 0, pixelsToHimetric(b->width),
                                         pixelsToHimetric(b->height));
        return S_OK;
    }
    case PICTYPE_ICON: {
        // A zero width is taken to mean that the handle is no icon.
        const SIZE s = iconSize(desc->icon.hicon);
        if (s.cx == 0)
            return E_INVALIDARG;
        *out = std::make_shared<Picture>(PICTYPE_ICON, desc->icon.hicon, nullptr, own != 0, pixelsToHimetric(s.cx),
                                         pixelsToHimetric(s.cy));
        return S_OK;
    }
    case PICTYPE_METAFILE:
        if (!desc->wmf.hmeta)
            return E_INVALIDARG;
        *out = std::make_shared<Picture>(PICTYPE_METAFILE, desc->wmf.hmeta, nullptr, own != 0, desc->wmf.xExt, desc->wmf.yExt);
        return S_OK;
    // This type brings no extents, so the picture reports 0 by 0.
    case PICTYPE_ENHMETAFILE:
        if (!desc->emf.hemf)
            return E_INVALIDARG;
        *out = std::make_shared<Picture>(PICTYPE_ENHMETAFILE, desc->emf.hemf, nullptr, own != 0, 0, 0);
        return S_OK;
    }
    // After a refusal the handles remain the caller's even when `own` is set, as no Picture took
    // them.
    return E_INVALIDARG;
}
