// The clipboard commands of the document window: Paste, Copy, Cut and Delete exchange the
// floating selection with the system clipboard, which carries pictures only.
//
// Copy, Cut and Delete act only on a selection that is shown: the menu items are set only
// when the Edit menu opens and the toolbar follows later, so their keys can still reach a
// document whose selection was placed meanwhile, and they would put a stale content back or
// fill an origin that is no longer there.
#include "document/frmRis.h"

#include "base/modLanguage.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/ResumeNext.h"

#include <QScrollBar>
#include <algorithm>

namespace document {

namespace {

// Puts the selection's content on the clipboard (emptied first). A selection of no width or
// height leaves it empty: there is no picture of no pixels to offer.
void offer(forms::PictureBox& sel)
{
    forms::Clipboard::Clear();
    if (sel.innerWidth() > 0 && sel.innerHeight() > 0) forms::Clipboard::SetData(sel.Image());
}

} // namespace

void frmRis::subPaste()
{
    touch();
    forms::PictureBox& sel = *oblast_;
    forms::PictureBox& pic = *im_;
    vb::ResumeNext next;
    next([&] { sel.Tag = QStringLiteral("2"); });
    // From here on the document counts as modified, whatever the clipboard holds.
    next([&] { subPromSave(); });
    next([&] {
        if (!sel.isHidden()) placeSelection();
    });
    next([&] { sel.setPicture(QImage()); });
    const QImage picture = next.value([] { return forms::Clipboard::GetData(); }, QImage());
    if (picture.isNull()) {
        next([&] { sel.hide(); });
        selX1 = -10;
        return;
    }
    next([&] {
        sel.setAutoRedraw(true);
        sel.setAutoSize(true);
        sel.setPicture(picture);
    });
    next([&] { sel.setAutoSize(false); });
    int answer = forms::vbNo;
    next([&] {
        if (sel.innerWidth() > pic.innerWidth() || sel.innerHeight() > pic.innerHeight())
            answer = forms::MsgBox(modLanguage::LngText(4, langSection), forms::vbYesNoCancel | forms::vbQuestion,
                                   modLanguage::LngText(3, langSection));
    });
    if (answer == forms::vbCancel) {
        next([&] { sel.setPicture(QImage()); });
        next([&] { clearFrame(); });
        next([&] { sel.hide(); });
        selX1 = -10;
        return;
    }
    if (answer == forms::vbYes) {
        next([&] {
            pic.setInnerSize(std::max(pic.innerWidth(), sel.innerWidth()), std::max(pic.innerHeight(), sel.innerHeight()));
            // One Undo gives the old size back, also once a later press has placed the selection.
            sizeChanged = true;
        });
        next([&] { Form_Resize(); });
    }
    // A pasted selection has no origin; these values are never used as one.
    const int left = next.value([&] { return Hs_->value(); }, 0);
    const int top = next.value([&] { return Vs_->value(); }, 0);
    selX1 = left;
    selY1 = top;
    next([&] {
        selX2 = sel.innerWidth() - 1;
        selY2 = sel.innerHeight() - 1;
    });
    // At the top left of what is visible; its moving frame starts with the next tick.
    next([&] { sel.Move(left, top); });
    next([&] { sel.show(); });
}

void frmRis::subCopy()
{
    touch();
    forms::PictureBox& sel = *oblast_;
    if (sel.isHidden()) return;
    offer(sel);
    placeSelection();
}

void frmRis::subCut() { takeSelectionAway(true); }

void frmRis::subDel() { takeSelectionAway(false); }

void frmRis::takeSelectionAway(bool toClipboard)
{
    touch();
    forms::PictureBox& sel = *oblast_;
    if (sel.isHidden()) return;
    im_->setAutoRedraw(true);
    detachSelection();
    clearFrame();
    if (toClipboard) offer(sel);
    selX1 = -10;
    sel.hide();
    takeSnapshot();
}

} // namespace document
