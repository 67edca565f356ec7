#pragma once
// The picture turned by a quarter or a half, pixel for pixel: the expected result of the
// rotate command's exact turns.
#include <QImage>
#include <QPoint>

namespace testing_support {

// `angle` 90: clockwise (the left edge goes to the top); -90: counter-clockwise; else a half turn.
inline QImage turned(const QImage& src, int angle)
{
    const int sW = src.width(), sH = src.height();
    const bool swap = angle == 90 || angle == -90;
    QImage out(swap ? sH : sW, swap ? sW : sH, QImage::Format_RGB32);
    for (int m = 0; m < out.height(); ++m)
        for (int n = 0; n < out.width(); ++n) {
            QPoint from;
            if (angle == 90) from = {m, sH - 1 - n};
            else if (angle == -90) from = {sW - 1 - m, n};
            else from = {sW - 1 - n, sH - 1 - m};
            out.setPixel(n, m, src.pixel(from));
        }
    return out;
}

} // namespace testing_support
