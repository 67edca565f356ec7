#pragma once
// Helpers of the picture-file tests: files made by the tests, ImageMagick that they check
// against, a WMF written word by word, the hand-off picture box.
#include "imaging/KitLibrary.h"
#include "tests/support/Files.h"
#include "tests/support/HandOff.h"
#include "tests/support/Tools.h"
#include "imaging/PicSaveCalls.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace files_test {

using testing_support::readBytes;
using testing_support::writeBytes;

inline uint32_t le32(const QByteArray& b, int at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// True when ImageMagick's tool is there; without it the test is skipped (by hand) or fails
// (under the test command), and the caller leaves out what needs it.
inline bool haveImageMagick(const char* tool = "convert")
{
    return !testing_support::imageMagick(QString::fromLatin1(tool)).isEmpty();
}

// The standard output of ImageMagick's tool run on the arguments; the test fails when the tool
// does.
inline QString magick(const char* tool, const QStringList& args)
{
    const testing_support::ToolRun r = testing_support::runTool(testing_support::findImageMagick(QString::fromLatin1(tool)), args);
    EXPECT_TRUE(r.ok()) << tool << " " << args.join(u' ').toStdString() << ": " << r.why();
    return QString::fromUtf8(r.out);
}

// ImageMagick's "%w %h" of a file.
inline QString identifySize(const QString& path)
{
    return magick("identify", {QStringLiteral("-format"), QStringLiteral("%w %h"), path}).trimmed();
}

// A placeable WMF of 100 x 80 units at 96 per inch: a solid red brush, a null pen and the
// rectangle (10,10)-(50,40); optionally a claimed frame of its own.
inline QByteArray wmfRectangle(int16_t frameRight = 100, int16_t frameBottom = 80)
{
    QByteArray body;
    auto rec = [&body](uint16_t fn, std::initializer_list<uint16_t> words) {
        const uint32_t size = 3 + static_cast<uint32_t>(words.size());
        for (int i = 0; i < 4; ++i) body.append(char(size >> (8 * i)));
        body.append(char(fn));
        body.append(char(fn >> 8));
        for (uint16_t w : words) {
            body.append(char(w));
            body.append(char(w >> 8));
        }
    };
    rec(0x020B, {0, 0});                  // SETWINDOWORG y, x
    rec(0x020C, {80, 100});               // SETWINDOWEXT cy, cx
    rec(0x02FC, {0, 0x00FF, 0x0000, 0});  // CREATEBRUSHINDIRECT solid, COLORREF 0x0000FF
    rec(0x012D, {0});                     // SELECTOBJECT 0
    rec(0x02FA, {5, 0, 0, 0, 0});         // CREATEPENINDIRECT PS_NULL
    rec(0x012D, {1});                     // SELECTOBJECT 1
    rec(0x041B, {40, 50, 10, 10});        // RECTANGLE bottom, right, top, left
    rec(0x0000, {});                      // EOF
    QByteArray header;
    auto p16 = [&header](uint16_t v) { header.append(char(v)); header.append(char(v >> 8)); };
    auto p32 = [&](uint32_t v) { p16(uint16_t(v)); p16(uint16_t(v >> 16)); };
    p32(0x9AC6CDD7u);
    p16(0);
    p16(0);
    p16(0);
    p16(uint16_t(frameRight));
    p16(uint16_t(frameBottom));
    p16(96);
    p32(0);
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2) sum ^= uint16_t(uint8_t(header[i]) | uint8_t(header[i + 1]) << 8);
    p16(sum);
    p16(1);
    p16(9);
    p16(0x300);
    p32(uint32_t((18 + body.size()) / 2));
    p16(2);
    p32(8);
    p16(0);
    return header + body;
}

using testing_support::HandOff;

// A pixel-scale picture box of w x h painted with colours (COLORREF), persistent drawing on.
inline void paint(forms::PictureBox& box, int w, int h, const std::function<uint32_t(int, int)>& colour)
{
    box.setBorderStyle(0);
    box.setScaleMode(forms::vbPixels);
    box.setAutoRedraw(true);
    box.setInnerSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(box.hDC(), x, y, colour(x, y));
}

// The colour of a picture object's bitmap at (x, y), as COLORREF.
inline uint32_t picturePixel(HGDIOBJ bitmap, int x, int y)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const uint32_t c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// The kits of the build's program folder (the test is skipped without one).
class WithKits : public testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = testing_support::requireBuildFolder();
        if (dir.isEmpty()) return;
        kits::setKitFolder(dir);
        kits::picSaveKit().unbind();
    }
    void TearDown() override
    {
        kits::setKitFolder(QString());
        kits::picSaveKit().unbind();
    }
};

} // namespace files_test
