#pragma once
// A screen for tests: a picture that the screen-compatible context reads, and a record of
// every rectangle grabbed from it. Installs itself on construction, removes itself on
// destruction.
#include "platform/gdi/GdiCore.h"

#include <QImage>
#include <cstring>
#include <vector>

namespace testing_support {

class FakeScreenSource : public gdi::ScreenSource {
public:
    struct Grab {
        int x, y, w, h;
    };

    // The screen shows `picture` (any format; kept as 32-bpp RGB).
    explicit FakeScreenSource(const QImage& picture) : screen_(picture.convertToFormat(QImage::Format_RGB32))
    {
        gdi::setScreenSource(this);
    }
    // A screen of one colour (COLORREF).
    FakeScreenSource(int w, int h, COLORREF colour) : screen_(w, h, QImage::Format_RGB32)
    {
        screen_.fill(gdi::bgrx(colour) | 0xFF000000u);
        gdi::setScreenSource(this);
    }
    ~FakeScreenSource() override { gdi::setScreenSource(nullptr); }
    FakeScreenSource(const FakeScreenSource&) = delete;
    FakeScreenSource& operator=(const FakeScreenSource&) = delete;

    bool grab(int x, int y, int w, int h, uint8_t* out, int stride) override
    {
        grabs.push_back({x, y, w, h});
        if (fail)
            return false;
        for (int r = 0; r < h; ++r) {
            uint32_t* o = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(r) * stride);
            for (int c = 0; c < w; ++c) {
                const int sx = x + c, sy = y + r;
                o[c] = (sx >= 0 && sy >= 0 && sx < screen_.width() && sy < screen_.height())
                           ? reinterpret_cast<const uint32_t*>(screen_.constScanLine(sy))[sx]
                           : 0u;
            }
        }
        return true;
    }
    int width() override { return screen_.width(); }
    int height() override { return screen_.height(); }

    QImage& picture() { return screen_; }
    std::vector<Grab> grabs;
    bool fail = false; // grab() reports failure

private:
    QImage screen_;
};

} // namespace testing_support
