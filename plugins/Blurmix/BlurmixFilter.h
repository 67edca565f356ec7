#pragma once
// The Blurmix filter: n passes, each blending six copies of the picture, shifted by at most
// one pixel in random directions, with falling opacity over a working copy, which then goes
// back onto the picture. The offsets come from the process's random generator, unseeded.
#include "platform/gdi/gdi.h"
#include "plugins/frame/Filter.h"

namespace blurmix {

// The opacity of blend j (0..5) of a pass: 255 - 40 j.
constexpr int opacity(int j) { return 255 - 40 * j; }

// One random offset: round(Rnd x 2 - 1), halves to even.
int offset();

void Filter(HDC hDc, int w, int h, int n, const frame::FilterHooks& hooks);

} // namespace blurmix
