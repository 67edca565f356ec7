// Members of the document window that the drawing tools, the history, the selection, the
// clipboard, the text tool and the picture commands fill in. Until each lands it does
// nothing; whoever builds one moves it out of this file into its own.
#include "document/frmRis.h"

namespace document {

// Selection and auto-scroll.
void frmRis::selCur() {}
void frmRis::subSelAll() {}
void frmRis::Timer1_Timer() {}
void frmRis::Timer2_Timer() {}
void frmRis::oblast_MouseDown(int, int, float, float) {}
void frmRis::oblast_MouseMove(int, int, float, float) {}

// Text tool.
void frmRis::txtPole_Change() {}

// Pointer input and the drawing tools.
void frmRis::im_MouseDown(int, int, float, float) {}
void frmRis::im_MouseMove(int, int, float, float) {}
void frmRis::im_MouseUp(int, int, float, float) {}

// Clipboard.
void frmRis::subPaste() {}
void frmRis::subCopy() {}
void frmRis::subCut() {}
void frmRis::subDel() {}

// Undo and redo.
void frmRis::subPromSave() {}
void frmRis::subUndo() {}
void frmRis::subRedo() {}

// Picture commands.
void frmRis::subScaleXY(vb::Long, vb::Long) {}
void frmRis::subTorm() {}
void frmRis::subZerk() {}
void frmRis::subInvert() {}
void frmRis::subRAZM(vb::Integer, vb::Integer) {}
void frmRis::subBC() {}
void frmRis::subRotate() {}
void frmRis::subClearAll() {}
void frmRis::subGradient() {}
void frmRis::SubPlug() {}

} // namespace document
