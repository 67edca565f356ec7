#include "imaging/API.h"

#include "base/CommonDialog.h"
#include "base/Globals.h"
#include "imaging/ModPNG.h"
#include "imaging/PicSaveCalls.h"
#include "imaging/cDIBSection.h"
#include "imaging/frmOutput.h"
#include "imaging/modPSD.h"
#include "imaging/modPcxReader.h"
#include "imaging/modTGA.h"
#include "imaging/modWBmp.h"
#include "platform/forms/LoadPicture.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

forms::PictureBox* curPic = nullptr;
QString saveExt;

namespace API {

namespace {

forms::PictureBox* g_tempPic = nullptr;
const bool* g_optPsdMsg = nullptr;
SaveOptionsDialog g_dialog;

const QString kLoadSource = QStringLiteral("LoadPic");
const QString kCancelled = QStringLiteral("\\-*-/");

forms::PictureBox& tempPic()
{
    if (!g_tempPic) vb::Raise(vb::errObjectNotSet, kLoadSource);
    return *g_tempPic;
}

[[noreturn]] void invalidPicture() { vb::Raise(vb::errInvalidPicture, kLoadSource); }

// A unique empty file under the system's temporary folder, removed when this goes.
class TempBitmap {
public:
    TempBitmap()
    {
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/grabbo-metafile-XXXXXX.bmp"));
        const int fd = mkstemps(name.data(), 4);
        if (fd < 0) vb::Raise(vb::errPathFileAccess, kLoadSource);
        ::close(fd);
        path_ = QFile::decodeName(name);
    }
    ~TempBitmap() { QFile::remove(path_); }
    TempBitmap(const TempBitmap&) = delete;
    TempBitmap& operator=(const TempBitmap&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

gdi::PicturePtr loadMetafile(const QString& path)
{
    TempBitmap bmp;
    if (PicSave::MetaFileToBitMap(path, bmp.path()) != 0) invalidPicture();
    return forms::LoadPicture(bmp.path());
}

// The picture box's picture becomes its kept image, and is the result.
gdi::PicturePtr keptPicture(forms::PictureBox& box)
{
    box.setPicture(box.ImageObject());
    return box.PictureObject();
}

void showSaveError()
{
    forms::MsgBox(QStringLiteral("Не могу сохранить рисунок!") + QStringLiteral("\r\n") +
                      QStringLiteral("Наверно драйвер коврика от мыши виноват :("),
                  forms::vbCritical + forms::vbOKOnly, QStringLiteral("Ошибка сохранения"));
}

// The inner size of the picture in pixels.
int pixelWidth(const forms::PictureBox& box) { return box.width() - 2 * box.borderPixels(); }
int pixelHeight(const forms::PictureBox& box) { return box.height() - 2 * box.borderPixels(); }

cDIBSection& bmpDIB()
{
    static cDIBSection dib; // created on first use, kept for the run
    return dib;
}

bool showDialog()
{
    if (g_dialog)
        g_dialog();
    else
        frmOutputDialog::ShowModal();
    return strTmp != kCancelled;
}

} // namespace

void setLoadContext(forms::PictureBox* tempPicBox, const bool* optPsdMsg)
{
    g_tempPic = tempPicBox;
    g_optPsdMsg = optPsdMsg;
}

void setSaveOptionsDialog(SaveOptionsDialog dialog) { g_dialog = std::move(dialog); }

namespace {

// How one load runs: the normal one draws through tempPic, writes the PSD layer text into
// strTmp and lets the readers show their boxes; the quiet one draws into the caller's box,
// keeps the layer text to itself and shows nothing.
struct LoadMode {
    forms::PictureBox* box = nullptr; // null: tempPic
    bool quiet = false;
    bool showPsdInfo = false;
    QSize fit;                         // a size hint for decoders that can reduce
};

LoadedPicture load(const QString& path, const LoadMode& mode)
{
    const QString ext = CommonDialog::GetExt(path);
    auto target = [&]() -> forms::PictureBox& { return mode.box ? *mode.box : tempPic(); };
    // tempPic lies in a twips container; a caller's box is sized in its container's units.
    auto pixelFlag = [&](forms::PictureBox& box) -> int16_t {
        return mode.box && forms::containerScaleMode(box.parentWidget()) == forms::vbPixels ? 1 : 0;
    };
    LoadedPicture out;
    if (ext == QLatin1String("pcx")) {
        out.picture = modPcxReader::LoadPCX(path, mode.quiet);
    } else if (ext == QLatin1String("png")) {
        out.picture = ModPNG::LoadPNG(path);
    } else if (ext == QLatin1String("psd")) {
        forms::PictureBox& box = target();
        box.setAutoSize(false);
        QString layers;
        QString& info = mode.quiet ? layers : strTmp;
        if (!modPSD::LoadPSD(path, box, info, pixelFlag(box))) invalidPicture();
        // The layer box comes only after a picture was read: a file whose merged image cannot
        // be read is an invalid picture, and its error is the one message.
        out.picture = keptPicture(box);
        if (!out.picture) invalidPicture();
        if (!mode.quiet && mode.showPsdInfo && g_optPsdMsg && *g_optPsdMsg)
            forms::MsgBox(strTmp, forms::vbInformation + forms::vbOKOnly, QStringLiteral("Експорт PSD из файла"));
    } else if (ext == QLatin1String("tga")) {
        forms::PictureBox& box = target();
        if (!modTGA::LoadTGA(path, box, pixelFlag(box))) invalidPicture();
        out.picture = keptPicture(box);
    } else if (ext == QLatin1String("wmf") || ext == QLatin1String("emf")) {
        out.picture = loadMetafile(path);
    } else if (ext == QLatin1String("wbmp")) {
        forms::PictureBox& box = target();
        box.setAutoRedraw(true);
        // A file the reader refuses is an invalid picture, not a blank one that a later save
        // would write over the file.
        if (!modWBmp::LoadWBMP(path, box, pixelFlag(box), mode.quiet)) invalidPicture();
        out.picture = keptPicture(box);
    } else {
        QSize full;
        out.picture = forms::LoadPicture(path, mode.fit, &full);
        out.width = full.width();
        out.height = full.height();
    }
    if (!out.picture) invalidPicture();
    if (out.width <= 0 || out.height <= 0) {
        const QImage img = forms::Canvas::pictureImage(out.picture);
        out.width = img.width();
        out.height = img.height();
    }
    return out;
}

} // namespace

gdi::PicturePtr LoadPic(const QString& path, bool showPsdInfo)
{
    LoadMode mode;
    mode.showPsdInfo = showPsdInfo;
    return load(path, mode).picture;
}

LoadedPicture LoadPicQuiet(const QString& path, forms::PictureBox& box, QSize fit)
{
    // Only a regular file is opened: a pipe, socket or device would block the program.
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) vb::Raise(vb::errFileNotFound, kLoadSource);
    if (!S_ISREG(st.st_mode)) vb::Raise(vb::errPathFileAccess, kLoadSource);
    LoadMode mode;
    mode.box = &box;
    mode.quiet = true;
    mode.fit = fit;
    return load(path, mode);
}

bool SavePic(const QString& path)
{
    saveExt = CommonDialog::GetExt(path);
    try {
        if (!curPic) vb::Raise(vb::errObjectNotSet, QStringLiteral("SavePic"));
        if (saveExt == QLatin1String("bmp")) {
            bmpDIB().CreateFromPicture(curPic->PictureObject());
            if (!bmpDIB().hDib() || bmpDIB().Width() <= 0 || !bmpDIB().SavePicture(path)) {
                showSaveError();
                return false;
            }
            return true;
        }
        if (saveExt == QLatin1String("jpg") || saveExt == QLatin1String("gif") || saveExt == QLatin1String("png") ||
            saveExt == QLatin1String("tga")) {
            strTmp = path;
            return showDialog();
        }
        if (saveExt == QLatin1String("emf")) {
            if (PicSave::ConvertToMetaFile(curPic->hDC(), path, pixelWidth(*curPic), pixelHeight(*curPic)) != 0) {
                showSaveError();
                return false;
            }
            return true;
        }
        if (saveExt == QLatin1String("wbmp")) return modWBmp::SaveWBMP(path, *curPic);
        return false;
    } catch (const vb::RuntimeError& e) {
        vb::Err().Set(e);
        showSaveError();
        return false;
    }
}

} // namespace API
