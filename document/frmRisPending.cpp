// The picture commands of the document window, which do nothing until they land; whoever
// builds one moves it out of this file into its own.
#include "document/frmRis.h"

namespace document {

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
