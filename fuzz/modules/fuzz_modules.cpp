// The format modules that draw into a picture box, as the thumbnail browser's quiet LoadPic
// runs them: the first byte chooses the reader (PCX, PNG, PSD with its layers, TGA, WBMP), the
// rest is the file. A file that loads gives a picture of its claimed size; one refused raises
// the invalid-picture error (or an overflow for a size the box cannot take).
#include "imaging/API.h"
#include "imaging/KitLibrary.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/RuntimeError.h"

#include "fuzz/FuzzFile.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>

namespace {
// Kept for the whole run and never destroyed: the forms runtime's own tables go first at exit.
forms::PictureBox* g_box = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    kits::setKitFolder(QStringLiteral(GRABBO_KIT_FOLDER));
    forms::setMsgBoxHandler([](const forms::MsgBoxCall&) -> int { std::abort(); }); // the quiet load shows none
    g_box = new forms::PictureBox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const char* const kinds[] = {"pcx", "png", "psd", "tga", "wbmp"};
    const QString name = QStringLiteral("picture.") + QLatin1String(kinds[data[0] % 5]);
    const QString path = fuzzfile::write(name, data + 1, size - 1);
    API::LoadedPicture pic;
    try {
        pic = API::LoadPicQuiet(path, *g_box);
    } catch (const vb::RuntimeError& e) {
        if (e.number() != vb::errInvalidPicture && e.number() != vb::errOverflow && e.number() != vb::errSubscript)
            std::abort();
        return 0;
    }
    if (!pic.picture || pic.width <= 0 || pic.height <= 0) std::abort();
    const QImage img = forms::Canvas::pictureImage(pic.picture);
    if (img.isNull()) std::abort();
    return 0;
}
