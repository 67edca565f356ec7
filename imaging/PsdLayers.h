#pragma once
// The part of the PSD import that talks to the PSD library: it opens the file, reads the
// merged image and builds the layer text, one line a layer. modPSD draws the merged image
// into the picture box.
#include <QString>

#include <cstdint>
#include <functional>

namespace psd {

// The record of TlPsdLoad_GetImageInfo, 112 bytes, in the library's layout.
struct PsdImageInfo {
    int32_t index;
    int32_t reserved1;
    int32_t left, top, right, bottom;
    char name[68];
    int32_t reserved2;
    char blend[8];
    int32_t number;
    int32_t reserved3;
};
static_assert(sizeof(PsdImageInfo) == 112, "PsdImageInfo is 112 bytes");

// The library's six functions.
struct PsdCalls {
    int32_t (*open)(const char* path, int32_t bufferHint, int32_t flags) = nullptr;
    int32_t (*getImageInfo)(PsdImageInfo* info) = nullptr;
    int32_t (*getImage)(int32_t index, uint32_t* buffer, int32_t bytes, int32_t* rect) = nullptr;
    void (*underScan)(uint32_t* buffer, int32_t* layerRect, int32_t* canvasRect) = nullptr;
    void (*minimize)(uint32_t* buffer, int32_t* rect) = nullptr;
    int32_t (*close)() = nullptr;
};

// The functions of libtlpsdload.so, bound on first use (raises 53, 48 or 453 when missing).
PsdCalls tlpsdloadCalls();

// The merged image as the library gives it: width x height 32-bit pixels (blue, green, red,
// fourth byte), top row first.
using DrawMerged = std::function<void(const uint32_t* pixels, int width, int height)>;

// Opens the file, hands the merged image to `draw` and leaves the layer lines in `infoText`.
// False (with "Код ошибки: " and the library's code in infoText) when the file cannot be
// opened. The library is closed on every way out once it opened the file.
bool readPsd(const PsdCalls& calls, const QString& path, QString& infoText, const DrawMerged& draw);

// One text field of the record: up to its first NUL character, in the ANSI code page.
QString recordText(const char* field, int size, bool wholeWhenUnended);

} // namespace psd
