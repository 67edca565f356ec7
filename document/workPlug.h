#pragma once
// The plug-in host, as far as it belongs to the documents: the plug-in objects `Plugs`, one
// slot per plug-in file found at start-up, the items of the Plugins menu, and running a
// plug-in on a picture. (base/workPlug.h holds the program folder, the listing, the
// registration of a file and the ".pgs" file type.)
//
// A plug-in's `Run` gets a context of its own picture box, not the shared hand-off picture:
// a capture or a handed-over file may draw into `tempPic` while the plug-in's dialog is open.
// The run keeps the document it started on; a document opened meanwhile is left alone.
#include "platform/com/Object.h"
#include "platform/runtime/VbTypes.h"

#include <vector>

namespace forms {
class Menu;
class MenuArray;
class PictureBox;
} // namespace forms

namespace document {
class DocumentHost;
}

namespace workPlug {

// The plug-in objects (Nothing where a file's object could not be created), for the run.
std::vector<com::Object>& Plugs();
// The upper index of Plugs, -1 while it has no slot.
int PlugsUBound();

// Lists the plug-in folder and fills Plugs and the menu: item mPlug(i) for slot i, its
// caption the object's Text (the file name without ".pgs" when Text cannot be read), the
// menu mPlugis shown once a plug-in loaded. A class that cannot be created is unregistered
// and registered again, up to ten tries per file; a registration entry still running after
// `registrationWaitMs` costs its file the place for this run. Writes the ".pgs" file type
// first. No error leaves it.
void LoadPlugs(forms::Menu& mPlugis, forms::MenuArray& mPlug, int registrationWaitMs = 10000);

// Runs plug-in `index` on `pic` (the active document's picture or its floating selection):
// the copy goes to `Run` with its size and the two swatch colours; when `Run` returns True
// the result is copied back and the document records it for undo (SubPlug). The document's
// selection timer is stopped meanwhile. An empty slot or a target under 1 x 1 runs nothing;
// an error `Run` raises is reported and changes nothing.
void RunPlug(document::DocumentHost& host, int index, forms::PictureBox& pic);

// The two copies of a run. MakeCopy: `copy` (a hidden box) made as the hand-off picture is
// (pixels, no border, persistent, pen width 1) and holding pic's picture at its size.
// CopyBack: w x h pixels of the copy at (0, 0) onto the target at (0, 0), made its picture.
void MakeCopy(forms::PictureBox& pic, forms::PictureBox& copy);
void CopyBack(forms::PictureBox& copy, forms::PictureBox& target, int w, int h);

// Forgets the objects (tests).
void resetPlugs();

} // namespace workPlug
