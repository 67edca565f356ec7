// The picture commands of the document window, which do nothing until they land; whoever
// builds one moves it out of this file into its own (SubPlug is in frmRisPicture.cpp).
#include "document/frmRis.h"

namespace document {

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
