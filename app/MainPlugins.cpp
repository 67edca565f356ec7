// The plug-in items of the Picture menu's submenu "Плагины".
#include "app/CurPic.h"
#include "app/Main.h"

#include "document/frmRis.h"
#include "document/workPlug.h"

void Main::connectPlugins()
{
    mPlug->setOnClick([this](int index) { mPlug_Click(index); });
}

void Main::mPlug_Click(int index)
{
    // An empty slot has no item to choose; should a click come anyway, it does nothing.
    if (index < 0 || index > workPlug::PlugsUBound() || workPlug::Plugs()[size_t(index)].isNothing()) return;
    Tim.setEnabled(false);
    document::frmRis* doc = ActiveDocument();
    if (!doc) return;
    doc->ignoreMouse = true;
    forms::PictureBox& target = SetCurPic(*doc);
    workPlug::RunPlug(*this, index, target);
}
