#pragma once
// tempPic as the main window lays it out: in a twips panel, white, pixels, AutoRedraw on, no
// border, AutoSize off.
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"

#include <cstdint>

namespace testing_support {

struct HandOff {
    forms::PictureBox panel;
    forms::PictureBox box{&panel};
    HandOff()
    {
        panel.setBorderStyle(0);
        box.setVisible(false);
        box.setBackColor(0x00FFFFFF);
        box.setScaleMode(forms::vbPixels);
        box.setAutoRedraw(true);
        box.setBorderStyle(0);
        box.setAutoSize(false);
    }
    uint32_t pixel(int x, int y) { return GetPixel(box.hDC(), x, y); }
};

} // namespace testing_support
