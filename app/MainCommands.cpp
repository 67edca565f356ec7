// The main window's command enabling: the File, Edit and Picture menus set their items as they
// open, the 100 ms timer `Timer3` keeps the File, Edit and Picture toolbars in step with the
// active document; the toolbars' buttons run the commands of their menu items; and the same
// timer is the receiving end of the file hand-over from a second start.
//
// The items are set only when a menu opens, and a greyed item's shortcut is dead; so before a
// key can act as a shortcut the three menus are brought up to date by the same rules.
#include "app/Main.h"

#include "base/Registry.h"
#include "base/Sounds.h"
#include "document/frmRis.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

#include <functional>

namespace {

using document::frmRis;

// The commands of the toolbars' buttons, by button number.
const char* const kFileButtons[] = {"mNew", "mOpen", "mSave", "mSaveAs", "mPrint", "mObzor"};
const char* const kEditButtons[] = {"mUndo", "mRedo", "mCut", "mCopy", "mPaste", "mDel"};
const char* const kPictureButtons[] = {"mScale", "mHolstSize", "mRazm", "mTormash", "mZerk",
                                       "mRot",   "mInvert",    "mBC",   "mClear",   "mGradient"};

// One item of a menu and when it is enabled with a document window active.
struct ItemRule {
    const char* item;
    std::function<bool(Main&, frmRis&)> enabled;
};

bool always(Main&, frmRis&) { return true; }
bool shown(Main&, frmRis& d) { return !d.isHidden(); }
bool selection(Main&, frmRis& d) { return !d.oblast().isHidden(); }

// In the order the items are set; New, Open, Browse, the recent files and Exit are not touched.
const ItemRule kFileRules[] = {
    {"mSave", shown},
    {"mSaveAs", always},
    {"mReOpen", [](Main&, frmRis& d) { return !d.IndividName.isEmpty(); }},
    {"mClose", always},
    {"mPrint", always},
};
const ItemRule kEditRules[] = {
    {"mSelAll", always},
    {"mCut", selection},
    {"mCopy", selection},
    {"mDel", selection},
    {"mPaste", [](Main& m, frmRis&) { return m.ClipboardHasBitmap(); }},
    {"mUndo", [](Main&, frmRis& d) { return d.CANU; }},
    {"mRedo", [](Main&, frmRis& d) { return d.CANR; }},
};
const ItemRule kPictureRules[] = {
    {"mScale", shown},  {"mHolstSize", always}, {"mRazm", always},  {"mTormash", always},
    {"mZerk", always},  {"mRot", always},       {"mInvert", always}, {"mBC", always},
    {"mClear", always}, {"mGradient", always},  {"mSetWelp", always}, {"mPlugis", always},
};

// Sets the items from the active document window; without one (or when reading it fails) all
// of them are greyed.
template <size_t N>
void applyRules(Main& m, const ItemRule (&rules)[N])
{
    try {
        frmRis* doc = m.ActiveDocument();
        if (!doc) vb::Raise(91); // no active form
        for (const ItemRule& r : rules) m.menu(QString::fromLatin1(r.item)).setEnabled(r.enabled(m, *doc));
    } catch (...) {
        for (const ItemRule& r : rules) vb::ignoreErrors([&] { m.menu(QString::fromLatin1(r.item)).setEnabled(false); });
    }
}

} // namespace

void Main::connectCommands()
{
    Timer3.onTimer = [this] {
        // A box of the start (the language error, a plug-in's installation) runs a nested loop:
        // an instance that is about to end takes nothing handed over to the running one.
        if (loadFinished_) Timer3_Timer();
    };
    menu(QStringLiteral("mFile")).onClick = [this](int) { mFile_Click(); };
    menu(QStringLiteral("mEdit")).onClick = [this](int) { mEdit_Click(); };
    menu(QStringLiteral("mPicture")).onClick = [this](int) { mPicture_Click(); };
    const std::pair<controls::EasyToolBar*, void (Main::*)(vb::Integer)> bars[] = {
        {TBFile, &Main::TBFile_BtnClick}, {TBEdit, &Main::TBEdit_BtnClick}, {TBPicture, &Main::TBPicture_BtnClick}};
    for (const auto& [tb, handler] : bars) {
        auto h = handler;
        QObject::connect(tb, &controls::EasyToolBar::BtnClick, this,
                         [this, h](vb::Integer nom, const QString&, QPixmap&, vb::Integer, vb::Integer) {
                             forms::dispatchEvent([&] { (this->*h)(nom); });
                         });
    }
    // Asking the clipboard is a round trip to its owner on X11: the answer is kept until the
    // clipboard changes.
    if (QClipboard* c = QGuiApplication::clipboard())
        QObject::connect(c, &QClipboard::dataChanged, this, [this] { clipboardKnown_ = false; });
}

bool Main::ClipboardHasBitmap()
{
    if (!clipboardKnown_) {
        clipboardBitmap_ = forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap);
        clipboardKnown_ = true;
    }
    return clipboardBitmap_;
}

// ---- the timer ---------------------------------------------------------------------------------

void Main::Timer3_Timer()
{
    vb::ResumeNext next;
    // The hand-over. The value is taken and emptied in one step, so it is opened once; and none
    // is taken while a picture is being opened (its error box or the PSD layer box runs a
    // nested loop, and a second open would overwrite tempPic under the first): it waits for
    // the next free tick.
    if (!openingPicture_) {
        const QString file = next.value([] { return Registry::TakeHandOver(); }, QString());
        if (!file.isEmpty()) next([&] { OpenPic(file); });
    }

    // The toolbars follow the active document.
    QPointer<frmRis> doc = next.value([&] { return ActiveDocument(); }, static_cast<frmRis*>(nullptr));
    const bool on = !doc.isNull();
    for (vb::Integer n = 3; n <= 5; ++n) next([&] { TBFile->SetEnabled(n, on); });
    if (on) {
        next([&] { TBEdit->SetEnabled(1, doc->CANU); });
        next([&] { TBEdit->SetEnabled(2, doc->CANR); });
        next([&] { TBEdit->SetEnabled(3, !doc->oblast().isHidden()); });
        next([&] { TBEdit->SetEnabled(4, !doc->oblast().isHidden()); });
        next([&] { TBEdit->SetEnabled(5, ClipboardHasBitmap()); });
        next([&] { TBEdit->SetEnabled(6, !doc->oblast().isHidden()); });
    } else {
        for (vb::Integer n = 1; n <= 6; ++n) next([&] { TBEdit->SetEnabled(n, false); });
    }
    for (vb::Integer n = 1; n <= 10; ++n) next([&] { TBPicture->SetEnabled(n, on); });
}

// ---- the menus ----------------------------------------------------------------------------------

void Main::mFile_Click() { applyRules(*this, kFileRules); }
void Main::mEdit_Click() { applyRules(*this, kEditRules); }
void Main::mPicture_Click() { applyRules(*this, kPictureRules); }

void Main::updateMenuItems()
{
    mFile_Click();
    mEdit_Click();
    mPicture_Click();
}

bool Main::event(QEvent* e)
{
    // A key pressed anywhere in the window (a document included) comes here before the
    // shortcuts are looked up, unless a box that edits text took it for itself.
    if (e->type() == QEvent::ShortcutOverride) vb::ignoreErrors([this] { updateMenuItems(); });
    return QMainWindow::event(e);
}

// ---- the toolbars ------------------------------------------------------------------------------

namespace {

// A button runs its item's command as a choice of the item would, whatever state the item was
// left in when its menu was last opened; an item without a command does nothing.
template <size_t N>
void runButton(Main& m, const char* const (&items)[N], vb::Integer nom)
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    if (nom < 1 || nom > vb::Integer(N)) return;
    forms::Menu& item = m.menu(QString::fromLatin1(items[nom - 1]));
    if (item.onClick) item.onClick(item.Index());
}

} // namespace

void Main::TBFile_BtnClick(vb::Integer nom) { runButton(*this, kFileButtons, nom); }
void Main::TBEdit_BtnClick(vb::Integer nom) { runButton(*this, kEditButtons, nom); }
void Main::TBPicture_BtnClick(vb::Integer nom) { runButton(*this, kPictureButtons, nom); }
