#pragma once
// A colour of the program (a COLORREF, or a system colour &H8000xxxx translated to its
// present value) as a QColor, for the parts of the controls that Qt paints.
#include "platform/forms/Canvas.h"

#include <QColor>
#include <cstdint>

namespace controls {

inline QColor qcolor(std::uint32_t color)
{
    const COLORREF c = forms::translateColor(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace controls
