// MetaFileToBitMap's conversion on any bytes: WMF and EMF played by the drawing layer's players
// onto a white picture; a picture that comes out has the size it claims.
#include "imaging/kits/PicSave/PicSaveCore.h"

#include <QGuiApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text records need the font database of a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picsave::Pixels pic;
    if (picsave::renderMetafile(data, size, pic) != picsave::kOk) return 0;
    if (pic.width < 1 || pic.height < 1 || pic.px.size() != size_t(pic.width) * size_t(pic.height)) std::abort();
    const std::vector<uint8_t> bmp = picsave::encodeBmp(pic);
    if (bmp.size() != 54 + ((size_t(pic.width) * 3 + 3) & ~size_t(3)) * size_t(pic.height)) std::abort();
    return 0;
}
