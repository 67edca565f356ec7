#pragma once
// Picture objects (OleCreatePictureIndirect): a bitmap (with its palette), an icon or cursor,
// or a metafile handle, shared by reference count. A picture that owns its handles frees them
// when the last reference goes. Width and height are in HIMETRIC (0.01 mm), as the forms
// layer's Picture and Image properties report them.
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/gdi.h"

#include <memory>

extern "C" {

enum : int {
    PICTYPE_UNINITIALIZED = -1, PICTYPE_NONE = 0, PICTYPE_BITMAP = 1, PICTYPE_METAFILE = 2,
    PICTYPE_ICON = 3, PICTYPE_ENHMETAFILE = 4,
};

struct PICTDESC {
    UINT cbSizeofstruct;
    UINT picType;
    union {
        struct { HBITMAP hbitmap; HPALETTE hpal; } bmp;
        struct { HGDIOBJ hmeta; int xExt, yExt; } wmf; // extents in HIMETRIC
        struct { HICON hicon; } icon;
        struct { HGDIOBJ hemf; } emf;
    };
};

} // extern "C"

namespace gdi {

class Picture {
public:
    Picture(int type, HGDIOBJ handle, HPALETTE palette, bool own, int widthHimetric, int heightHimetric);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Type() const { return type_; }
    HGDIOBJ Handle() const { return handle_; }
    HPALETTE hPal() const { return palette_; }
    int Width() const { return width_; }   // HIMETRIC
    int Height() const { return height_; } // HIMETRIC
    // The size in pixels at 96 dots per inch.
    int pixelWidth() const;
    int pixelHeight() const;
    bool owns() const { return own_; }

private:
    int type_;
    HGDIOBJ handle_;
    HPALETTE palette_;
    bool own_;
    int width_, height_;
};

using PicturePtr = std::shared_ptr<Picture>;

// Pixels <-> HIMETRIC at 96 dots per inch (rounded).
int pixelsToHimetric(int pixels);
int himetricToPixels(int himetric);

} // namespace gdi

// Creates a picture object for the handles of `desc`. With `own` the picture frees them when
// it ends. S_OK and *out set, or E_INVALIDARG (nothing created) for a description that does
// not hold a handle of its type. The interface asked for is not told: every picture object
// offers them all.
HRESULT OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, gdi::PicturePtr* out);
