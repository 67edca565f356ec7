// The mapping of the brightness and contrast dialog on 24-bit buffers: the bytes the contrast
// and brightness positions give, on every row padding, the padding bytes of a width of 4k + 3,
// and the source left as it was.
#include "document/cBrightnessContrast.h"
#include "imaging/cDIBSection.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct Case {
    const char* what;
    double contrast;  // the factor of the contrast position
    int brightness;   // the offset of the brightness position
    std::vector<std::pair<int, int>> bytes; // byte -> mapped byte
};

std::vector<std::pair<int, int>> same(std::initializer_list<int> values, int to = -1)
{
    std::vector<std::pair<int, int>> v;
    for (int b : values) v.emplace_back(b, to < 0 ? b : to);
    return v;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> c = {
        {"contrast 0 (0.2)", 0.2, 0, {{0, 102}, {255, 153}}},
        {"contrast 200 (5)", 5.0, 0, {{102, 0}, {103, 3}, {153, 253}, {154, 255}}},
        {"contrast 75 (0.5): halves to even", 0.5, 0, {{129, 128}, {131, 130}}},
        {"brightness 510", 1.0, 255, same({0, 1, 77, 128, 200, 254, 255}, 255)},
        {"brightness 0", 1.0, -255, same({0, 1, 77, 128, 200, 254, 255}, 0)},
        {"defaults", 1.0, 0, same({0, 1, 2, 63, 127, 128, 129, 200, 254, 255})},
    };
    return c;
}

} // namespace

TEST(BrightnessContrast, EveryByteOfEveryPaddingAsItsPositionsGive)
{
    for (const Case& k : cases()) {
        cBrightnessContrast bc;
        bc.setContrast(k.contrast);
        bc.setBrightness(k.brightness);
        for (int w = 1; w <= 5; ++w)
            for (int h = 1; h <= 3; ++h) {
                SCOPED_TRACE(testing::Message() << k.what << ", " << w << " x " << h);
                cDIBSection src, dst;
                ASSERT_TRUE(src.Create(w, h));
                ASSERT_TRUE(dst.Create(w, h));
                const int stride = src.BytesPerScanline();
                uint8_t* s = src.DIBSectionBitsPtr();
                // The pixel bytes cycle through the case's bytes; the padding holds 77.
                std::vector<int> expected(size_t(stride) * h, -1);
                size_t next = 0;
                for (int r = 0; r < h; ++r)
                    for (int i = 0; i < stride; ++i) {
                        uint8_t& b = s[r * stride + i];
                        if (i < w * 3) {
                            const auto& [in, out] = k.bytes[next++ % k.bytes.size()];
                            b = uint8_t(in);
                            expected[size_t(r * stride + i)] = out;
                        } else {
                            b = 77;
                        }
                    }
                const std::vector<uint8_t> before(s, s + stride * h);
                bc.process(src, dst);
                EXPECT_EQ(std::vector<uint8_t>(s, s + stride * h), before) << "the source is unchanged";
                const uint8_t* d = dst.DIBSectionBitsPtr();
                for (int r = 0; r < h; ++r) {
                    for (int i = 0; i < w * 3; ++i)
                        ASSERT_EQ(int(d[r * stride + i]), expected[size_t(r * stride + i)]) << "row " << r << " byte " << i;
                    // The three padding bytes of a width of 4k + 3 form a whole group and are
                    // mapped as well; a shorter padding is never written.
                    for (int i = w * 3; i < stride; ++i)
                        EXPECT_EQ(int(d[r * stride + i]), w % 4 == 3 ? int(bc.map(77)) : 0) << "padding byte " << i;
                }
            }
    }
}

TEST(BrightnessContrast, BuffersWithoutPixelsOrOfAnotherSizeAreLeftAlone)
{
    cBrightnessContrast bc;
    bc.setContrast(1.0);
    bc.setBrightness(255);
    cDIBSection none, small, large;
    ASSERT_TRUE(small.Create(2, 2));
    ASSERT_TRUE(large.Create(3, 2));
    bc.process(none, small);
    bc.process(small, none);
    bc.process(small, large);
    for (int i = 0; i < large.BytesPerScanline() * 2; ++i) EXPECT_EQ(large.DIBSectionBitsPtr()[i], 0);
}
