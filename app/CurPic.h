#pragma once
// The picture a picture command or a plug-in works on, `curPic`: the document's floating
// selection `oblast` when it is visible, else the document's picture `im`. (Save, Print and
// the full-screen view use SaveTarget instead: they take the picture as the user sees it.)
//
// A command that spans a dialog keeps the box it got (a guarded pointer): another command
// may point curPic elsewhere meanwhile.
namespace document {
class frmRis;
}
namespace forms {
class PictureBox;
}

// Points curPic at the target of the document and returns it.
forms::PictureBox& SetCurPic(document::frmRis& doc);
