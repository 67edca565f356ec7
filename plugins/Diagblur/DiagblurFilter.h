#pragma once
// The Diagblur filter: seven copies of the picture, shifted along the main diagonal from -2
// to +4 pixels with falling opacity, blended into a black working copy that then replaces
// the picture. The seventh blend's descriptor is one the blend refuses, so six of them draw.
#include "platform/gdi/MsImg.h"

namespace diagblur {

// The descriptor of the blend at shift k: the 32-bit value whose hexadecimal text is that
// of the 16-bit number 128 - 40 k followed by "0000".
BLENDFUNCTION blendAt(int k);

void Filter(HDC hdc, int w, int h);

} // namespace diagblur
