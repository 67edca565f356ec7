// The Edit menu's commands on the active document; without one they do nothing.
#include "app/Main.h"

#include "document/frmRis.h"

void Main::connectEditCommands()
{
    const std::pair<const char*, void (Main::*)()> items[] = {
        {"mUndo", &Main::mUndo_Click}, {"mRedo", &Main::mRedo_Click}, {"mSelAll", &Main::mSelAll_Click},
        {"mCut", &Main::mCut_Click},   {"mCopy", &Main::mCopy_Click}, {"mPaste", &Main::mPaste_Click},
        {"mDel", &Main::mDel_Click},
    };
    for (const auto& [name, handler] : items) {
        auto h = handler;
        menu(QString::fromLatin1(name)).onClick = [this, h](int) { (this->*h)(); };
    }
}

namespace {

// Runs a member of the active document, when there is one.
void onActive(Main& m, void (document::frmRis::*member)())
{
    if (document::frmRis* doc = m.ActiveDocument()) (doc->*member)();
}

} // namespace

void Main::mUndo_Click() { onActive(*this, &document::frmRis::subUndo); }
void Main::mRedo_Click() { onActive(*this, &document::frmRis::subRedo); }
void Main::mSelAll_Click() { onActive(*this, &document::frmRis::subSelAll); }
void Main::mCut_Click() { onActive(*this, &document::frmRis::subCut); }
void Main::mCopy_Click() { onActive(*this, &document::frmRis::subCopy); }
void Main::mPaste_Click() { onActive(*this, &document::frmRis::subPaste); }
void Main::mDel_Click() { onActive(*this, &document::frmRis::subDel); }
