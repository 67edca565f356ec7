// The forms runtime's LoadPicture on any file (BMP, DIB, JPEG, GIF, ICO and CUR, told by the
// bytes): a picture that loads has the size it claims, every pixel of it is read, and a file
// refused raises one of the loader's own errors. The last byte chooses a reduced decode.
#include "platform/forms/Canvas.h"
#include "platform/forms/LoadPicture.h"
#include "platform/runtime/RuntimeError.h"

#include "fuzz/FuzzFile.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzfile::write(QStringLiteral("picture"), data, size);
    const bool reduced = size > 0 && (data[size - 1] & 1);
    gdi::PicturePtr pic;
    QSize full;
    try {
        pic = reduced ? forms::LoadPicture(path, QSize(16, 16), &full) : forms::LoadPicture(path);
    } catch (const vb::RuntimeError& e) {
        if (e.number() != vb::errInvalidPicture && e.number() != vb::errOutOfMemory) std::abort();
        return 0;
    }
    if (!pic) std::abort(); // only an empty name gives no picture
    const int w = pic->pixelWidth(), h = pic->pixelHeight();
    if (w <= 0 || h <= 0) std::abort();
    if (reduced && (full.width() < w || full.height() < h)) std::abort();
    const QImage img = forms::Canvas::pictureImage(pic);
    if (img.width() != w || img.height() != h) std::abort();
    unsigned sum = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* line = img.constScanLine(y);
        for (qsizetype x = 0; x < img.bytesPerLine(); ++x) sum += line[x];
    }
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
