// Main: the file commands (New, Open, Save, Save As, Reopen, Close, Close all), the recent
// files and OpenPic, the one road by which a file becomes a document.
//
// Save and Save As keep the document they started on from the first step to the caption and
// the recent list: a capture that opens a new document while a dialog is open changes nothing
// of what is saved or renamed. A command that needs a document does nothing without one.
#include "app/Main.h"
#include "app/RecentFiles.h"
#include "app/SaveTarget.h"

#include "base/CommonDialog.h"
#include "base/modLanguage.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <cmath>
#include <memory>
#include <sys/stat.h>

namespace app {

int pushRecentFile(std::vector<QString>& entries, int count, const QString& file)
{
    if (count < 0) count = 0;
    if (static_cast<int>(entries.size()) < count + 1) entries.resize(static_cast<size_t>(count) + 1);
    const QString wanted = file.toLower();
    int k = count;
    for (int i = 0; i <= count; ++i)
        if (entries[static_cast<size_t>(i)].toLower() == wanted) {
            k = i;
            break;
        }
    for (int j = k; j >= 1; --j) entries[static_cast<size_t>(j)] = entries[static_cast<size_t>(j - 1)];
    entries[0] = file;
    int shown = 0;
    while (shown < count && !entries[static_cast<size_t>(shown)].isEmpty()) ++shown;
    return shown;
}

RecentLines recentFileLines(const std::vector<QString>& entries, int count)
{
    RecentLines out;
    int key = 0, leftOut = 0;
    for (int i = 0; i < count && i < static_cast<int>(entries.size()); ++i) {
        const QString& e = entries[static_cast<size_t>(i)];
        if (e.isEmpty()) {
            ++key;
            continue;
        }
        QByteArray bytes;
        // The settings file's own marks are the bytes 0x95 and 0x86 of Windows-1251.
        if (!vb::encodeCodePage(e, 1251, &bytes) || bytes.contains('\x95') || bytes.contains('\x86')) {
            ++leftOut;
            continue;
        }
        out.write.emplace_back(key++, e);
    }
    for (int k = key; k < key + leftOut && k < count; ++k) out.remove.push_back(k);
    return out;
}

} // namespace app

namespace {

const QString kOpenCancel = QStringLiteral("|||");
const QString kSaveCancel = QStringLiteral("none\\/");
// The seven extensions written in place, in the order of the save dialog's types.
const char* const kSaveExts[] = {"bmp", "jpg", "gif", "png", "tga", "emf", "wbmp"};

QString saveFilter()
{
    return QStringLiteral("BMP - BitMap Picture|*.bmp|JPEG - Joint Photographic Experts Group|*.jpg|"
                          "GIF - Graphics Interchange Format|*.gif|PNG - Portable Network Graphics|*.png|"
                          "TGA - Targa|*.tga|EMF - Microsoft Enhanced Metafile|*.emf|WBMP - Wireless BitMap|*.wbmp");
}

// Whether ext is one of the entries "*.x" of a list "*.a;*.b;...".
bool inExtensionList(const QString& ext, const QString& list)
{
    for (const QString& entry : list.split(u';'))
        if (entry.mid(2).toLower() == ext) return true;
    return false;
}

// A regular file, after links are followed: a named pipe, a socket or a device would block
// the first read for ever.
bool isRegularFile(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool savedInPlace(const QString& ext)
{
    for (const char* e : kSaveExts)
        if (ext == QLatin1String(e)) return true;
    return false;
}

} // namespace

void Main::connectFileCommands()
{
    menu(QStringLiteral("mNew")).onClick = [this](int) { mNew_Click(); };
    menu(QStringLiteral("mOpen")).onClick = [this](int) { mOpen_Click(); };
    menu(QStringLiteral("mSave")).onClick = [this](int) { mSave_Click(); };
    menu(QStringLiteral("mSaveAs")).onClick = [this](int) { mSaveAs_Click(); };
    menu(QStringLiteral("mReOpen")).onClick = [this](int) { mReOpen_Click(); };
    menu(QStringLiteral("mClose")).onClick = [this](int) { mClose_Click(); };
    menu(QStringLiteral("mCloseAll")).onClick = [this](int) { mCloseAll_Click(); };
    mRec->setOnClick([this](int index) { mRec_Click(index); });
}

void Main::OpenPic(const QString& file)
{
    // The loaders draw into tempPic and may show boxes with loops of their own: until the new
    // document has taken the picture, the hand-over and the captures leave tempPic alone.
    struct Hold {
        bool& flag;
        bool was;
        explicit Hold(bool& f) : flag(f), was(f) { flag = true; }
        ~Hold() { flag = was; }
    } hold(openingPicture_);
    forms::PictureBox& temp = tempPic();
    try {
        if (!isRegularFile(file)) vb::Raise(53); // no such file, as far as a picture goes
        temp.setAutoSize(true);
        temp.setPicture(API::LoadPic(file, true));
        temp.setAutoSize(false);
    } catch (const vb::RuntimeError& e) {
        temp.setAutoSize(false);
        vb::Err().Set(e);
        const QFileInfo fi(file);
        QString text;
        if (!fi.isFile() || fi.isHidden())
            text = modLanguage::LngText(8, langSection);
        else if (inExtensionList(CommonDialog::GetExt(file), app::pictureExtensions))
            text = modLanguage::LngText(9, langSection) + QStringLiteral("\r\n") + modLanguage::LngText(55, langSection) +
                   e.description();
        else
            text = modLanguage::LngText(54, langSection);
        forms::MsgBox(text, forms::vbCritical + forms::vbOKOnly, modLanguage::LngText(10, langSection));
        return;
    }
    document::frmRis* doc = document::frmRis::NewDocFromTemp(*this);
    addMnuRecent(file);
    doc->IndividName = file;
    doc->setcX = vb::CLng(temp.Width() / forms::Screen::TwipsPerPixelX);
    doc->setcY = vb::CLng(temp.Height() / forms::Screen::TwipsPerPixelY);
    doc->Show(forms::vbModeless);
}

void Main::addMnuRecent(const QString& file)
{
    const int shown = app::pushRecentFile(app::RecentFiles, app::RecentCount, file);
    for (int i = 0; i < shown; ++i) {
        if (!mRec->exists(i)) mRec->Load(i);
        (*mRec)(i).setEnabled(true);
        (*mRec)(i).setCaption(CommonDialog::GetTitle(app::RecentFiles[static_cast<size_t>(i)], QString()));
    }
}

void Main::mNew_Click()
{
    // The slot is given out now: documents opened while the dialog is up take the ones after it,
    // and Cancel leaves it empty.
    Tim.setEnabled(false);
    const vb::Integer slot = vb::CInt(static_cast<double>(DocTop()) + 1);
    DocTop() = slot;
    document::NewIndex = slot;
    document::ShowPictureDialog(document::PictureDialog::CreateNew);
}

void Main::mOpen_Click()
{
    CommonDialog::FilterIndex = 1;
    const QString file = CommonDialog::ShowOpen(kOpenCancel, pictureOpenFilter(), QString(),
                                                modLanguage::LngText(2, langSection), 4100, this);
    if (file != kOpenCancel) OpenPic(file);
}

void Main::mSave_Click()
{
    if (document::frmRis* doc = ActiveDocument()) Save(*doc);
}

bool Main::Save(document::frmRis& doc)
{
    doc.ignoreMouse = true;
    const QString name = doc.IndividName;
    if (name.isEmpty() || !savedInPlace(CommonDialog::GetExt(name))) return SaveAs(doc);
    bool ok = false;
    {
        SaveTarget target(doc);
        ok = API::SavePic(name);
    }
    if (ok) doc.markSaved();
    return ok;
}

void Main::mSaveAs_Click()
{
    if (document::frmRis* doc = ActiveDocument()) SaveAs(*doc);
}

bool Main::SaveAs(document::frmRis& document)
{
    QPointer<document::frmRis> doc(&document);
    try {
        doc->ignoreMouse = true;
        QString path = CommonDialog::ShowSave(kSaveCancel, saveFilter(), QString(), modLanguage::LngText(12, langSection), 4, this);
        if (path == kSaveCancel || !doc) return false;
        const int index = CommonDialog::FilterIndex;
        if (index >= 1 && index <= 7) {
            const QString ext = QLatin1String(kSaveExts[index - 1]);
            if (CommonDialog::GetExt(path) != ext) path += u'.' + ext;
        }
        bool ok = false;
        {
            SaveTarget target(*doc);
            ok = API::SavePic(path);
        }
        if (!ok || !doc) return false;
        doc->markSaved();
        addMnuRecent(path);
        doc->IndividName = path;
        doc->mkCapt();
        return true;
    } catch (const vb::RuntimeError& e) {
        vb::Err().Set(e);
        forms::MsgBox(modLanguage::LngText(13, langSection), forms::vbCritical + forms::vbOKOnly,
                      modLanguage::LngText(11, langSection));
        return false;
    }
}

void Main::mReOpen_Click()
{
    QPointer<document::frmRis> doc(ActiveDocument());
    if (!doc || doc->IndividName.isEmpty()) return;
    forms::PictureBox& temp = tempPic();
    try {
        temp.setAutoSize(true);
        temp.setPicture(API::LoadPic(doc->IndividName, false));
        temp.setAutoSize(false);
        if (!doc) return;
        doc->setcX = vb::CLng(temp.Width() / forms::Screen::TwipsPerPixelX);
        doc->setcY = vb::CLng(temp.Height() / forms::Screen::TwipsPerPixelY);
        doc->Reload();
    } catch (const vb::RuntimeError& e) {
        temp.setAutoSize(false);
        vb::Err().Set(e);
        forms::MsgBox(modLanguage::LngText(9, langSection), forms::vbCritical + forms::vbOKOnly,
                      modLanguage::LngText(11, langSection));
    }
}

void Main::mRec_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(app::RecentFiles.size())) return;
    const QString file = app::RecentFiles[static_cast<size_t>(index)];
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        forms::MsgBox(modLanguage::LngText(8, langSection), forms::vbCritical + forms::vbOKOnly,
                      modLanguage::LngText(11, langSection));
        return;
    }
    OpenPic(file);
}

void Main::mClose_Click()
{
    if (document::frmRis* doc = ActiveDocument()) doc->Unload();
}

void Main::mCloseAll_Click()
{
    std::vector<QPointer<document::frmRis>> open;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (auto* doc = dynamic_cast<document::frmRis*>(sub->widget())) open.emplace_back(doc);
    bool kept = false;
    for (const QPointer<document::frmRis>& doc : open)
        if (doc && !doc->Unload()) kept = true;
    if (!kept) DocTop() = 0;
}
