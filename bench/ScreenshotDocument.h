#pragma once
// The 3840 x 2160 screenshot-like picture of screenshotPicture, its pixels made once, and a
// fake main window with one document of it: where the benchmarks of the drawing tools, the
// picture commands and the clipboard start.
#include "bench/ScreenshotPicture.h"
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeDocumentHost.h"

#include <QApplication>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace bench_support {

inline constexpr int kShotWidth = 3840, kShotHeight = 2160;

// The picture's pixels (blue, green, red, 0), made on the first call.
inline const std::vector<uint32_t>& screenshotPixels()
{
    static const std::vector<uint32_t> p = screenshotPicture(kShotWidth, kShotHeight);
    return p;
}

// The picture as an image of its own, shared with nothing: what a benchmark then draws into
// costs no copy inside the timing.
inline QImage screenshotImage()
{
    return QImage(reinterpret_cast<const uchar*>(screenshotPixels().data()), kShotWidth, kShotHeight, kShotWidth * 4,
                  QImage::Format_RGB32)
        .copy();
}

// The fake host's main window, shown at `mainSize`, with one document of `picture`.
struct DocumentDesk {
    testing_support::FakeDocumentHost host;
    document::frmRis* doc = nullptr;
    explicit DocumentDesk(const QImage& picture, QSize mainSize = QSize(1280, 900))
    {
        host.main.resize(mainSize);
        host.main.show();
        doc = host.newDocument(picture);
        QApplication::processEvents();
    }
    forms::PictureBox& im() { return doc->im(); }
};

} // namespace bench_support
