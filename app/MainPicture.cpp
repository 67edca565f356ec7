// The Picture menu's commands on the active document: stretch, canvas size, set size, flip,
// mirror, rotate, invert, brightness and contrast, clear and the gradient fill. Without an active
// document every one of them does nothing. (The plug-in items are in MainPlugins.cpp, the
// wallpaper in MainWallpaper.cpp, New in MainFile.cpp.)
//
// Each command points `curPic` at the document's floating selection when it shows, else at its
// picture. A command that opens a dialog or a box first stops the delayed capture `Tim` (when
// the table says so) and keeps hold of the document it started on: captures and handed-over
// files open documents while the dialog runs its loop, and the newest becomes the active one.
// After the dialog the command goes on with its own document, or with nothing when that one has
// closed meanwhile.
#include "app/CurPic.h"
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/Conv.h"

#include <QPointer>

namespace {

using document::frmRis;

// The document a command started on and the picture it took there.
struct KeptTarget {
    QPointer<frmRis> doc;
    QPointer<forms::PictureBox> pic;

    // After a dialog: curPic points again at the document's target. False when the document has
    // closed (or closed and waits to go), or its target is no longer the picture the command
    // took (the selection was dropped or lifted meanwhile): the command then does nothing.
    bool resume() const
    {
        if (!doc || !doc->isLoaded() || !pic) return false;
        return &SetCurPic(*doc) == pic.data();
    }
};

// curPic set on the active document; an empty target without one.
KeptTarget takeTarget(Main& m)
{
    KeptTarget t;
    if (frmRis* doc = m.ActiveDocument()) {
        t.doc = doc;
        t.pic = &SetCurPic(*doc);
    }
    return t;
}

// A percentage of a side, in single precision, rounded to a whole number (halves to even).
int percentOf(vb::Integer percent, int side)
{
    const vb::Single v = static_cast<vb::Single>(percent) * static_cast<vb::Single>(side) / 100.0f;
    return vb::CLng(v);
}

} // namespace

void Main::connectPictureCommands()
{
    const std::pair<const char*, void (Main::*)()> items[] = {
        {"mScale", &Main::mScale_Click},   {"mHolstSize", &Main::mHolstSize_Click},
        {"mRazm", &Main::mRazm_Click},     {"mTormash", &Main::mTormash_Click},
        {"mZerk", &Main::mZerk_Click},     {"mRot", &Main::mRot_Click},
        {"mInvert", &Main::mInvert_Click}, {"mBC", &Main::mBC_Click},
        {"mClear", &Main::mClear_Click},   {"mGradient", &Main::mGradient_Click},
    };
    for (const auto& [name, handler] : items) {
        auto h = handler;
        menu(QString::fromLatin1(name)).onClick = [this, h](int) { (this->*h)(); };
    }
}

// Stretch and canvas size: the percentage dialog with its preview sized, then the member with
// the percentage turned into pixels.
void Main::scaleCommand(vb::Integer tip)
{
    const KeptTarget t = takeTarget(*this);
    if (!t.doc) return;
    Tim.setEnabled(false);
    const int w = t.pic->innerWidth();
    const int h = t.pic->innerHeight();
    // The preview: a fixed size for the stretch, the picture's proportions for the canvas (the
    // dialog keeps a pixel of it inside the border however thin the picture).
    if (tip == 0) {
        document::ScalePicWidth = 5930;
        document::ScalePicHeight = 3770;
    } else if (h > w) {
        document::ScalePicHeight = 4500;
        document::ScalePicWidth = static_cast<vb::Single>(w) * 4500.0f / static_cast<vb::Single>(h);
    } else {
        document::ScalePicWidth = 6500;
        document::ScalePicHeight = w > 0 ? static_cast<vb::Single>(h) * 6500.0f / static_cast<vb::Single>(w) : 6500.0f;
    }
    document::ShowPictureDialog(document::PictureDialog::Scale, tip);
    const vb::Integer percent = document::ScaleResult;
    if (percent == -10 || !t.resume()) return;
    const int cx = percentOf(percent, w);
    const int cy = percentOf(percent, h);
    if (tip == 0)
        t.doc->subScaleXY(cx, cy);
    else
        t.doc->subRAZM(cx, cy);
}

void Main::mScale_Click() { scaleCommand(0); }
void Main::mHolstSize_Click() { scaleCommand(1); }

void Main::mRazm_Click()
{
    if (!takeTarget(*this).doc) return;
    Tim.setEnabled(false);
    document::NewIndex = -1;
    // The dialog takes curPic and its document as it loads, and calls that document.
    document::ShowPictureDialog(document::PictureDialog::CreateNew);
}

void Main::mTormash_Click()
{
    if (const KeptTarget t = takeTarget(*this); t.doc) t.doc->subTorm();
}

void Main::mZerk_Click()
{
    if (const KeptTarget t = takeTarget(*this); t.doc) t.doc->subZerk();
}

void Main::mInvert_Click()
{
    if (const KeptTarget t = takeTarget(*this); t.doc) t.doc->subInvert();
}

void Main::mRot_Click()
{
    const KeptTarget t = takeTarget(*this);
    if (!t.doc) return;
    Tim.setEnabled(false);
    t.doc->subRotate();
}

void Main::mBC_Click()
{
    if (!takeTarget(*this).doc) return;
    Tim.setEnabled(false);
    // The dialog takes curPic and its document as it loads.
    document::ShowPictureDialog(document::PictureDialog::BrightnessContrast);
}

void Main::mClear_Click()
{
    const KeptTarget t = takeTarget(*this);
    if (!t.doc) return;
    const bool whole = t.pic.data() == &t.doc->im();
    const int answer = forms::MsgBox(modLanguage::LngText(whole ? 1 : 5, langSection),
                                     forms::vbYesNo + forms::vbQuestion, modLanguage::LngText(4, langSection));
    if (answer != forms::vbYes || !t.resume()) return;
    t.doc->subClearAll();
}

void Main::mGradient_Click()
{
    const KeptTarget t = takeTarget(*this);
    if (!t.doc) return;
    Tim.setEnabled(false);
    // The document shows the gradient dialog itself and keeps its own target across it.
    t.doc->subGradient();
}
