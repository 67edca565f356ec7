#pragma once
// The Button filter: the picture as a raised button. A band along the top and the left is
// lightened, one along the bottom and the right darkened; the bands meet on the diagonals.
#include "platform/gdi/gdi.h"
#include "plugins/frame/Filter.h"

namespace button {

// The pixel (x, y) of hDc with its channels times koef, written back.
void GetClr(HDC hDc, int x, int y, double koef);

// The four bands for a border of s pixels and the strength Hjark (1..95), on the rows 0..h
// and columns 0..w; the caption after each row or column of a band.
void Filter(HDC hDc, int w, int h, int s, int Hjark, const frame::FilterHooks& hooks);

} // namespace button
