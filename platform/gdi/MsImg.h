#pragma once
// Blending and transparent blits: AlphaBlend, TransparentBlt, GradientFill.
#include "platform/gdi/gdi.h"

extern "C" {

// The blend descriptor, passed by value as one 32-bit word: BlendOp in the low byte, then
// BlendFlags, SourceConstantAlpha and AlphaFormat.
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
enum : BYTE { AC_SRC_OVER = 0, AC_SRC_ALPHA = 1 };

// Blends the source rectangle onto the destination rectangle (stretching when the sizes
// differ). FALSE, with nothing drawn, unless BlendOp and BlendFlags are 0, AlphaFormat is 0
// or AC_SRC_ALPHA, the sizes are positive and the source rectangle lies inside the source.
// With AC_SRC_ALPHA the source's fourth bytes are premultiplied alpha (32-bpp sources only).
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend);
BOOL GdiAlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend);

// Copies (stretching when the sizes differ) leaving out the source pixels of colour `key`.
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key);
BOOL GdiTransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key);

typedef uint16_t COLOR16;
struct TRIVERTEX {
    LONG x, y;
    COLOR16 Red, Green, Blue, Alpha; // 8.8 fixed point: the high byte is the channel
};
struct GRADIENT_RECT { uint32_t UpperLeft, LowerRight; };
struct GRADIENT_TRIANGLE { uint32_t Vertex1, Vertex2, Vertex3; };
enum : UINT { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, UINT nVertices, const void* mesh, UINT nMesh, UINT mode);
BOOL GdiGradientFill(HDC dc, const TRIVERTEX* vertices, UINT nVertices, const void* mesh, UINT nMesh, UINT mode);

} // extern "C"
