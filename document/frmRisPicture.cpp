// The picture commands of the document window, as far as they have landed.
#include "document/frmRis.h"

namespace document {

// After a plug-in's result was copied into its target: the checkpoint (rebuilt from the
// recorded history, so it still yields the picture before the change), then a snapshot of
// `im`, whatever the target was.
void frmRis::SubPlug()
{
    subPromSave();
    takeSnapshot();
}

} // namespace document
