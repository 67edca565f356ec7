#pragma once
// The Colors filter: the red, green and blue channels of every pixel scaled by their own
// percentages, 0 to 200.
#include "platform/gdi/gdi.h"
#include "plugins/frame/Filter.h"

#include <cstdint>

namespace colors {

// The pixel (x, y) of hDc with its channels scaled by fR, fG and fB percent.
std::uint32_t GetClr(HDC hDc, int x, int y, int fR, int fG, int fB);

// Every pixel of the rows 0..h and columns 0..w (the last ones lie outside the picture)
// replaced by GetClr of it; after each row the caption "Замена цветов выполнена на N%".
void Filter(HDC hDc, int w, int h, int fR, int fG, int fB, const frame::FilterHooks& hooks);

} // namespace colors
