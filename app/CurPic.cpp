/*
 * Chooses a document's visible selection or its picture and shares that choice through curPic.
 */
#include "app/CurPic.h"

#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"

forms::PictureBox& SetCurPic(document::frmRis& doc)
{
    forms::PictureBox& target = !doc.oblast().isHidden() ? doc.oblast() : doc.im();
    curPic = &target;
    return target;
}
