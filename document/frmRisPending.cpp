// The picture commands of the document window that do nothing until they land; whoever builds
// one moves it out of this file into its own.
#include "document/frmRis.h"

namespace document {

void frmRis::subRotate() {}

} // namespace document
