// The Edit menu's commands on the active document.
#include "app/Main.h"

#include "document/frmRis.h"

void Main::connectEditCommands()
{
    menu(QStringLiteral("mUndo")).onClick = [this](int) { mUndo_Click(); };
    menu(QStringLiteral("mRedo")).onClick = [this](int) { mRedo_Click(); };
}

void Main::mUndo_Click()
{
    if (document::frmRis* doc = ActiveDocument()) doc->subUndo();
}

void Main::mRedo_Click()
{
    if (document::frmRis* doc = ActiveDocument()) doc->subRedo();
}
