#pragma once
// cBrightnessContrast: the per-byte mapping of the brightness and contrast dialog. Every byte v
// of a 24-bit buffer becomes round(clamp((v - 128) x Contrast + 128 + Brightness, 0, 255)), in
// double precision, halves to the even neighbour.
#include "platform/runtime/VbTypes.h"

#include <array>
#include <cstdint>

class cDIBSection;

class cBrightnessContrast {
public:
    vb::Long Brightness() const { return brightness_; }
    void setBrightness(vb::Long value) { brightness_ = value; }
    double Contrast() const { return contrast_; }
    void setContrast(double value) { contrast_ = value; }

    // Maps every byte of the source into the same place of the result. Both buffers have the
    // same width and height (the caller makes the result at the source's size). A row is
    // mapped in groups of three bytes from its start while a whole group fits in it, so with a
    // width of 4k + 3 pixels the row's three padding bytes are mapped too. A buffer that holds
    // no pixels, or one of another size, is left as it is.
    void process(const cDIBSection& source, cDIBSection& result) const;

    // The byte v becomes table()[v] for the present Brightness and Contrast.
    std::array<std::uint8_t, 256> table() const;
    // The mapping of one byte value.
    std::uint8_t map(int v) const;

private:
    vb::Long brightness_ = 0;
    double contrast_ = 0.0;
};
