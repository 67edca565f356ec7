#pragma once
// The Diffuse filter: every pixel copied to a random place at most m pixels away, in place
// and in scan order; in random directions, downwards, or to the right. The generator is
// seeded from the timer at the start of a run.
#include "platform/gdi/gdi.h"
#include "plugins/frame/Filter.h"

namespace diffuse {

enum class Mode { Sluch, Sverhu, Sprava };

// +1 when Rnd + 0.45555 > 1, else -1.
int RndSign();
// One offset along x (PoX) or y.
int getRnd(bool PoX, Mode mode, int m);

void Filter(HDC hDc, int w, int h, int m, Mode mode, const frame::FilterHooks& hooks);

} // namespace diffuse
