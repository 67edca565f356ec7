// The document window's tool cursor and the placing of its floating selection.
#include "document/frmRis.h"

#include "base/Art.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"

namespace document {

namespace {

// The tool buttons in the order selCur tests them; a tool's cursor id is its place + 1, and
// its cursor picture is CursorImage(place).
constexpr Tool kCursorOrder[12] = {
    Tool::iPenc, Tool::iLastik, Tool::iRazm,  Tool::iFlood,    Tool::iBrizg, Tool::iStamp,
    Tool::iText, Tool::iRamka,  Tool::iLine,  Tool::iPipetka,  Tool::iSel,   Tool::iCirc,
};

} // namespace

int frmRis::currentTool()
{
    for (int t = 0; t < kToolCount; ++t)
        if (host_.ToolValue(static_cast<Tool>(t))) return t;
    return -1;
}

void frmRis::selCur()
{
    touch();
    if (!im_) return;
    for (int place = 0; place < 12; ++place) {
        if (!host_.ToolValue(kCursorOrder[place])) continue;
        const vb::Integer id = static_cast<vb::Integer>(place + 1);
        if (cursorId == id) return;
        const QImage picture = host_.CursorPicture(static_cast<CursorImage>(place));
        const QPoint hot = Art::ArtHotspot(picture);
        im_->setMouseIcon(picture, hot.x(), hot.y());
        cursorId = id;
        return;
    }
}

void frmRis::placeSelection()
{
    touch();
    forms::PictureBox& pic = *im_;
    forms::PictureBox& sel = *oblast_;
    pic.setAutoRedraw(true);
    // The moving frame is transient drawing on the selection's window; clearing it must never
    // clear the content, which is the kept image (with AutoRedraw on there is no frame to clear).
    if (!sel.AutoRedraw()) sel.Cls();
    sel.setAutoRedraw(true);
    BitBlt(pic.hDC(), vb::CLng(sel.Left()), vb::CLng(sel.Top()), sel.innerWidth(), sel.innerHeight(), sel.hDC(), 0, 0,
           SRCCOPY);
    selX1 = -10;
    sel.hide();
}

void frmRis::dropSelection()
{
    touch();
    oblast_->Cls();
    selX1 = -10;
    oblast_->hide();
}

} // namespace document
