#pragma once
// The module `API`: thin window and drawing helpers that the windows of every subsystem share.
// None keeps state of its own (apart from the background texture below) and none reports an
// error: what a system call returns is dropped, and the caller goes on.
//
// The background texture: PaintBack tiles the main window's texture picture (`obrBG`). This
// module sits below every window and cannot see the main window, so the main window hands
// its texture over with SetBackTexture each time it paints it (mkBG); the module keeps a copy.
// Until then PaintBack copies from an empty texture (black).
#include "platform/forms/Canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/VbTypes.h"

#include <QString>

namespace API {

// DrawEdge of a rectangle; left -1: the whole window that owns the context (its window
// rectangle moved to the origin). Note the order: bottom before right.
void DrawEdgeRect(HDC hdc, vb::Long edge, vb::Long flags, vb::Long left, vb::Long top, vb::Long bottom, vb::Long right);

// Keeps the window above all others (onTop not 0) or takes that back; position and size stay.
void SetTopMost(HWND hwnd, vb::Integer onTop);

// AlphaBlend of the source rectangle with one constant opacity, 0 transparent to 255 opaque.
// The blend descriptor is alpha x 65536 (AC_SRC_OVER, no per-pixel alpha); an alpha outside
// 0..255 is taken to that range, so it never spills into the descriptor's other bytes.
void AlphaBlendPic(HDC dst, vb::Long x, vb::Long y, vb::Long w, vb::Long h, HDC src, vb::Long sx, vb::Long sy,
                   vb::Long sw, vb::Long sh, vb::Long alpha);

// TransparentBlt of the source rectangle, leaving out the source pixels of the key colour.
void TransparentPic(HDC dst, vb::Long x, vb::Long y, vb::Long w, vb::Long h, HDC src, vb::Long sx, vb::Long sy,
                    vb::Long sw, vb::Long sh, vb::Long keyColor);

// Opens a file or address with its associated program ("open"); the program's own file is
// started again directly. The show command has no meaning here and is ignored. A file that
// does not exist opens nothing.
void ShellOpen(const QString& file, vb::Integer showCmd);

// Brings the window to the front, also when another program owns the foreground.
void ForceForeground(HWND hwnd);

// Fills the target's client area with the background texture and keeps it in the target's
// kept image: AutoRedraw on, then 160 x 160 blocks from (0, 0) of the texture at
// y = 0, 47, 94, ... while y <= bottom + 1, and inside x = 0, 99, 198, ... while
// x <= right + 1, rows top to bottom, each left to right; then Refresh.
void PaintBack(forms::DrawSurface& target);

// The texture PaintBack tiles: a copy of w x h pixels from (0, 0) of `src`.
void SetBackTexture(HDC src, int w, int h);
// The module's copy (for the main window's own use and for tests); 0 before SetBackTexture.
HDC BackTextureDC();

// The virtual screen's size: pixels when inTwips <= 0, twips when inTwips > 0.
vb::Long VirtScreenWidth(vb::Integer inTwips);
vb::Long VirtScreenHeight(vb::Integer inTwips);

} // namespace API
