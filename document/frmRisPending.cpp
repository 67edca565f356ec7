// Members of the document window that the drawing tools, the history, the selection, the
// clipboard, the text tool and the picture commands fill in. Until each lands it does
// nothing; whoever builds one moves it out of this file into its own.
#include "document/frmRis.h"

namespace document {

// Selection and auto-scroll (selCur and the placing are in frmRisSelection.cpp).
void frmRis::subSelAll() {}
void frmRis::Timer1_Timer() {}
void frmRis::Timer2_Timer() {}
void frmRis::oblast_MouseDown(int, int, float, float) {}
void frmRis::oblast_MouseMove(int, int, float, float) {}

// Text tool.
void frmRis::txtPole_Change() {}

// Clipboard.
void frmRis::subPaste() {}
void frmRis::subCopy() {}
void frmRis::subCut() {}
void frmRis::subDel() {}

// Picture commands (SubPlug is in frmRisPicture.cpp).
void frmRis::subScaleXY(vb::Long, vb::Long) {}
void frmRis::subTorm() {}
void frmRis::subZerk() {}
void frmRis::subInvert() {}
void frmRis::subRAZM(vb::Integer, vb::Integer) {}
void frmRis::subBC() {}
void frmRis::subRotate() {}
void frmRis::subClearAll() {}
void frmRis::subGradient() {}

} // namespace document
