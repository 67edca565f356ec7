// The main window's texts from the language file, the hotkey texts of its menus, and the
// options of the settings file applied to the running window.
#include "app/Main.h"

#include "base/ModOPC.h"
#include "base/Registry.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/ResumeNext.h"

namespace {

// The menu items that take the global texts 9 to 77, in the order of the menu tree (the
// separators and the plug-in items take none).
const char* const kMenuTexts[] = {
    "mFile", "mNew", "mOpen", "mSave", "mSaveAs", "mPrint", "mObzor", "mReOpen", "mRecent", "mRec", "mClose", "mExit",
    "mEdit", "mUndo", "mRedo", "mSelAll", "mCut", "mCopy", "mPaste", "mDel",
    "mView", "mFullScr", "mHideAll",
    "mPicture", "mScale", "mHolstSize", "mRazm", "mPlugis", "mTormash", "mZerk", "mRot", "mInvert", "mBC", "mClear",
    "mGradient", "mSetWelp",
    "mScrn", "mAllScreen", "mActWindow", "mWindow", "mRegion", "mActWClient", "mFreeReg",
    "mInstrum", "mInstrKar", "mInstrLastik", "mInstrPipet", "mInstrLin", "mInstrElips", "mInstrPram", "mInstrSel",
    "mInstrText", "mInstrZaliv", "mInstrRazm", "mInstrSpray", "mInstrShtamp",
    "mWindows", "mKask", "mGoriz", "mVertik", "mSettings", "mMinim", "mVost", "mCloseAll",
    "mSpravka", "mHelp", "mAbout", "mPage", "mMail",
};
// mkFace gives entry i the text 9 + i: mFile (0) takes text 9 and mMail (68) takes text 77. Its
// loop runs to the same 69, so a name inserted here moves the text of each entry behind it.
static_assert(sizeof(kMenuTexts) / sizeof(kMenuTexts[0]) == 69);

// Items and keys are paired by index: entry 9, mInstrRazm, takes Ctrl+0. The order is that of
// toolItems in buildMenus.
const char* const kToolItems[12] = {"mInstrKar",  "mInstrLastik", "mInstrPipet", "mInstrLin",
                                    "mInstrElips", "mInstrPram",  "mInstrSel",   "mInstrText",
                                    "mInstrZaliv", "mInstrRazm",  "mInstrSpray", "mInstrShtamp"};
const char* const kToolKeys[12] = {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6",
                                   "Ctrl+7", "Ctrl+8", "Ctrl+9", "Ctrl+0", "Ctrl+_", "Ctrl+="};
const char* const kCaptureItems[6] = {"mAllScreen", "mActWindow", "mWindow", "mRegion", "mActWClient", "mFreeReg"};
const char* const kCaptureKeys[6] = {"Ctrl+Shift+F", "Ctrl+Shift+A", "Ctrl+Shift+W",
                                     "Ctrl+Shift+R", "Ctrl+Shift+C", "Ctrl+Shift+B"};

// A flag of the settings file: a number, True (-1) or False (0), or "True"/"False".
bool flag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Both -1 and 1 count as set, 0 as clear. The error is not caught in subOpcChange, so a bad
    // value ends that method at its option.
    return vb::CDbl(t) != 0; // anything else is a type mismatch
}

} // namespace

void Main::mkFace()
{
    // Each text is set in a step of its own: one that fails leaves its control as it was, and the
    // next ones still come.
    vb::ResumeNext next;
    next([&] { langSection = modLanguage::LngFormIndex(QStringLiteral("Main Text")); });
    auto text = [](int n) { return modLanguage::LngText(vb::Integer(n), -1); };
    next([&] { setWindowTitle(text(1)); });
    next([&] { btnStamp->setCaption(text(2)); });
    next([&] { Command1->setCaption(text(3)); });
    next([&] { iZalivka->setText(text(4)); });
    next([&] { Label5->setText(text(5)); });
    next([&] { Label4->setText(text(6)); });
    next([&] { Label3->setText(text(7)); });
    next([&] { txtTime->setCaption(text(8)); });
    for (int i = 0; i < 69; ++i)
        next([&] { menu(QString::fromLatin1(kMenuTexts[i])).setCaption(text(9 + i)); });
    struct Bar {
        controls::EasyToolBar* tb;
        int first, count;
    };
    // First text and number of buttons of each toolbar. The ranges join without a gap: 78 to 83,
    // 84 to 89, 90 to 95, 96 to 105. The counts must match those in buildToolbars.
    const Bar bars[] = {{TBFile, 78, 6}, {TBEdit, 84, 6}, {TBCapture, 90, 6}, {TBPicture, 96, 10}};
    for (const Bar& b : bars)
        for (int k = 1; k <= b.count; ++k) next([&] { b.tb->setTextN(k, text(b.first + k - 1)); });
}

void Main::mkKeysForMnu()
{
    // Every call appends again: start-up calls it once, after the texts have come.
    for (int i = 0; i < 12; ++i) {
        // Qt menus show what follows a tab in the shortcut column. buildMenus sets no key sequence
        // on these items, and a later mkFace would replace the caption together with its key text.
        forms::Menu& m = menu(QString::fromLatin1(kToolItems[i]));
        m.setCaption(m.Caption() + QLatin1Char('\t') + QString::fromLatin1(kToolKeys[i]));
    }
    for (int i = 0; i < 6; ++i) {
        forms::Menu& m = menu(QString::fromLatin1(kCaptureItems[i]));
        m.setCaption(m.Caption() + QLatin1Char('\t') + QString::fromLatin1(kCaptureKeys[i]));
    }
}

// Visibility is set before layoutPanels runs, because that method gives the room of a hidden side
// panel or status strip to the documents.
void Main::subOpcChange()
{
    using ModOPC::ReadOpt;
    auto opt = [](const char* key, const char* def) {
        return ReadOpt(QString::fromLatin1(key), QString::fromLatin1(def));
    };
    app::optMinimize = flag(opt("Svorachivat", "1"));
    app::optPsdMsg = flag(opt("PSD Msg", "1"));
    addit->setVisible(flag(opt("ColorsShow", "True")));
    TBFile->setVisible(flag(opt("TB File Visible", "1")));
    TBEdit->setVisible(flag(opt("TB Edit Visible", "1")));
    TBZadergka->setVisible(flag(opt("TB Zadergka Visible", "1")));
    TBCapture->setVisible(flag(opt("TB Capture Visible", "1")));
    TBPicture->setVisible(flag(opt("TB Picture Visible", "1")));
    app::optRestore = flag(opt("Restore", "0"));
    app::optCursor = flag(opt("Cursor", "0"));
    app::optMilSec = vb::CLng(opt("MilSec", "1"));
    app::optAssociations = vb::CLng(opt("Associatons", "1"));
    // CaptureDelay is in milliseconds. With optMilSec at 1 the box shows it as it is, otherwise in
    // whole seconds with halves going to the even number: 2500 shows 2, 3500 shows 4.
    if (app::optMilSec == 1)
        txtTime->setText(QString::number(app::CaptureDelay));
    else
        txtTime->setText(QString::number(static_cast<vb::Long>(vb::roundHalfEven(app::CaptureDelay / 1000.0))));
    for (int i = 0; i < 5; ++i)
        modSounds::Sounds[i] = ReadOpt(QStringLiteral("Sound ") + QString::number(i), modSounds::DefSounds[i]);
    for (const QString& entry : app::pictureExtensions.split(QLatin1Char(';')))
        Registry::SetShellVerb(entry.mid(1), app::optAssociations);
    Shpora->setVisible(flag(opt("StatusBar", "True")));
    layoutPanels();

    const vb::Long count = vb::CLng(opt("Kol-vo Recent", "10"));
    app::RecentCount = vb::Integer(ModOPC::ClampVal(count, 0, 99)); // the box takes two digits
    // One entry more than the menu shows: pushRecentFile searches entries 0 to RecentCount and
    // shifts into the last one. A count of 10 needs 11 entries.
    app::RecentFiles.resize(std::size_t(app::RecentCount) + 1);
    // A smaller count drops the items and stored names beyond it: going from 10 to 4 removes
    // elements 9 down to 4. Element 0, the item the array is built on, stays even when the count
    // is 0.
    for (int i = mRec->UBound(); i >= app::RecentCount && i >= 1; --i) {
        if (mRec->exists(i)) mRec->Unload(i);
        ModOPC::DeleteOpt(QStringLiteral("Recent ") + QString::number(i));
    }
    // isHidden tells what was set on the panel itself; isVisible would also be false while the
    // main window is not shown.
    app::PanelsVisible[0] = !addit->isHidden();
    app::PanelsVisible[1] = !Shpora->isHidden();
}
