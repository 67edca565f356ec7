#pragma once
// The conversions of the metafile and JPEG kit libPicSave.so on pixels and bytes: a picture to
// JPEG bytes, a picture to an EMF, and a WMF or EMF to the pixels of a BMP file (played with the
// drawing layer's metafile player). The kit's exports (PicSave.cpp) read the device context and
// write the files; tests and the fuzz target call these directly.
#include "platform/gdi/gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picsave {

// The kit's status codes; every export returns one of these.
enum Status : int32_t {
    kOk = 0,
    kBadArguments = 1,   // a null or empty path, a size below 1, a quality outside 0..100
    kReadFailed = 2,     // the source file cannot be read (or is larger than 1 GB)
    kNotAMetafile = 3,   // neither a WMF nor an EMF, or one the converters refuse
    kTooLarge = 4,       // the claimed size is beyond the readers' bound
    kRenderFailed = 5,   // the drawing could not be rendered
    kEncodeFailed = 6,   // the encoder failed
    kWriteFailed = 7,    // the target file could not be written (the old one is left as it was)
    kNoPicture = 8,      // the device context holds no picture to read
};

// A picture: width x height pixels, rows top first, each pixel 0x00RRGGBB.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// A white 32-bit picture of w x h in a memory context of the drawing layer, read back into
// pixels at the end.
class Canvas {
public:
    Canvas(int32_t w, int32_t h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool ok() const { return dc_ && bits_; }
    HDC dc() const { return dc_; }
    void read(Pixels& out) const;

private:
    int32_t w_, h_;
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Baseline JPEG, optimised Huffman tables, no chroma subsampling (4:4:4), the quality as given.
Status encodeJpeg(const Pixels& pic, int quality, std::vector<uint8_t>& out);

// An EMF of three records: the header (bounds 0,0 to w-1,h-1 in device pixels, the frame at
// 96 dots per inch), one EMR_STRETCHDIBITS with the picture as a 24-bit bottom-up DIB, EOF.
Status encodeEmf(const Pixels& pic, std::vector<uint8_t>& out);

// A 24-bit BMP file (14-byte file header, 40-byte info header, rows bottom first).
std::vector<uint8_t> encodeBmp(const Pixels& pic);

// Which kind of metafile the bytes start as.
enum class MetaKind { None, Wmf, Emf };
MetaKind metafileKind(const uint8_t* data, size_t size);

// Plays the metafile onto a white 32-bit picture of its own size at 96 dots per inch: an EMF's
// frame (its bounds when the frame is empty), a WMF's placeable frame, else the window its
// records set, else the extent of its shapes' points. The picture's box fills the bitmap (a
// WMF's through MM_ANISOTROPIC with the box as window and the bitmap as viewport, its records'
// own map mode, window and viewport going on from there). A record that does not fit its file
// ends the play and what was drawn stays: the result is then still kOk.
Status renderMetafile(const uint8_t* data, size_t size, Pixels& out);

} // namespace picsave
