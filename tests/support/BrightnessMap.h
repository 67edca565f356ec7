#pragma once
// The picture that brightness and contrast make: every byte mapped as the adjuster of those
// positions maps it.
#include "document/cBrightnessContrast.h"

#include <QImage>

namespace testing_support {

inline QImage brightnessMapped(const QImage& img, double contrast, int brightness)
{
    cBrightnessContrast bc;
    bc.setContrast(contrast);
    bc.setBrightness(brightness);
    QImage out = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            out.setPixel(x, y, qRgb(bc.map(qRed(p)), bc.map(qGreen(p)), bc.map(qBlue(p))));
        }
    return out;
}

} // namespace testing_support
