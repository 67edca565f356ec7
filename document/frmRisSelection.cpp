// The document window's floating selection: its states, dragging it, placing it, Select all,
// its moving frame; the tool cursor; and the second timer, which scrolls the view while a
// drawing drag leaves it and closes the tool menu on Ctrl.
//
// The selection's state is the text `Tag` of `oblast`: empty (lifted: a copy of pixels the
// picture still holds), "1" (detached: its origin is filled already), "2" (pasted: no origin).
#include "document/frmRis.h"

#include "base/Art.h"
#include "document/DrawingSteps.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"

#include <QCursor>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdlib>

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
    clearFrame();
    sel.setAutoRedraw(true);
    BitBlt(pic.hDC(), vb::CLng(sel.Left()), vb::CLng(sel.Top()), sel.innerWidth(), sel.innerHeight(), sel.hDC(), 0, 0,
           SRCCOPY);
    selX1 = -10;
    sel.hide();
}

void frmRis::dropSelection()
{
    touch();
    clearFrame();
    selX1 = -10;
    oblast_->hide();
}

void frmRis::clearFrame()
{
    // The moving frame is transient drawing on the selection's window: with AutoRedraw off Cls
    // shows the kept image again. With it on, Cls would clear the content to the background, so
    // then the kept image is only shown again.
    forms::PictureBox& sel = *oblast_;
    if (sel.AutoRedraw())
        sel.Refresh();
    else
        sel.Cls();
}

void frmRis::detachSelection()
{
    forms::PictureBox& sel = *oblast_;
    if (sel.Tag == u"1") return;
    if (sel.Tag != u"2") {
        subPromSave();
        fillSelectionOrigin();
    }
    sel.Tag = QStringLiteral("1");
}

void frmRis::fillSelectionOrigin()
{
    // The origin exactly, whatever pen width `im` was left with; a selection of no width or
    // height has no origin to fill.
    if (selX2 < selX1 || selY2 < selY1) return;
    forms::PictureBox& pic = *im_;
    pic.setAutoRedraw(true);
    const int width = pic.DrawWidth();
    pic.setDrawWidth(1);
    pic.Line(selX1, selY1, selX2, selY2, ink(host_.Clr2()), true, true);
    pic.setDrawWidth(width);
}

// ---- the selection's pointer ---------------------------------------------------------------

void frmRis::oblast_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    touch();
    if (host_.ToolValue(Tool::iSel)) {
        if (Button == forms::vbLeftButton) {
            grabX = vb::CLng(X);
            grabY = vb::CLng(Y);
        } else if (Button == forms::vbRightButton) {
            host_.PopupEditMenu();
        }
        return;
    }
    placeSelection();
    takeSnapshot();
}

void frmRis::oblast_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    touch();
    selCur();
    forms::PictureBox& sel = *oblast_;
    const CursorImage cursor = host_.ToolValue(Tool::iSel) ? CursorImage::mov : CursorImage::krest;
    if (oblastCursor_ != static_cast<int>(cursor)) {
        const QImage picture = host_.CursorPicture(cursor);
        const QPoint hot = Art::ArtHotspot(picture);
        sel.setMouseIcon(picture, hot.x(), hot.y());
        oblastCursor_ = static_cast<int>(cursor);
    }
    if (Button != forms::vbLeftButton || sel.isHidden()) return;
    detachSelection();
    // The grabbed point stays under the pointer; the selection may go anywhere, also outside
    // the picture, and what lies outside is lost when it is placed.
    sel.Move(sel.Left() + double(X) - grabX, sel.Top() + double(Y) - grabY);
}

// ---- Select all ----------------------------------------------------------------------------

void frmRis::subSelAll()
{
    touch();
    forms::PictureBox& sel = *oblast_;
    forms::PictureBox& pic = *im_;
    sel.Tag.clear();
    if (!sel.isHidden()) placeSelection();
    clearFrame();
    sel.setAutoRedraw(true);
    sel.setPicture(QImage());
    pic.setAutoRedraw(true);
    const int w = pic.innerWidth(), h = pic.innerHeight();
    selX1 = 0;
    selY1 = 0;
    sel.Move(0, 0, w, h);
    selX2 = w - 1;
    selY2 = h - 1;
    // The whole picture becomes the selection's content and its picture (the pixels are
    // shared until one of the two is drawn on).
    sel.setPicture(pic.ImageObject());
    sel.Refresh();
    sel.show();
}

// ---- the timers ----------------------------------------------------------------------------

void frmRis::Timer1_Timer()
{
    if (!oblast_) return;
    forms::PictureBox& sel = *oblast_;
    if (!sel.isHidden()) {
        antsPhase = static_cast<unsigned char>(std::abs(antsPhase - 1));
        // On the window only: the content never holds the frame.
        sel.setAutoRedraw(false);
        const double right = sel.ScaleWidth() - 1, bottom = sel.ScaleHeight() - 1;
        sel.Line(0, 0, right, bottom, antsPhase == 1 ? 0xFFFFFF : 0x000000, true);
        // The dots of the other colour over it, their gaps showing the first.
        sel.setDrawStyle(forms::vbDot);
        const HDC dc = sel.hDC();
        const int mode = SetBkMode(dc, TRANSPARENT);
        sel.Line(0, 0, right, bottom, antsPhase == 1 ? 0x000000 : 0xFFFFFF, true);
        SetBkMode(dc, mode);
        sel.setDrawStyle(forms::vbSolid);
    }
    if (txtPole_ && !txtPole_->isHidden()) {
        const COLORREF c = forms::translateColor(static_cast<uint32_t>(host_.Clr1()));
        const QColor colour(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        QPalette pal = txtPole_->palette();
        if (pal.color(QPalette::Text) != colour) {
            pal.setColor(QPalette::Text, colour);
            txtPole_->setPalette(pal);
        }
    }
}

void frmRis::Timer2_Timer()
{
    if (!Pic_) return;
    // Ctrl closes the tool menu that the middle button opened, when this is the document in
    // front. The key is asked only while that menu may be open.
    if (toolMenuShown && host_.CtrlKeyDown()) {
        if (host_.MainIsForeground() && host_.ActiveDocument() == this) host_.ClosePopup();
        toolMenuShown = false;
    }
    if (host_.ToolValue(Tool::iText)) dragging = false;
    if (!dragging) return;
    // The pointer against the frame's outer edges on the screen (right and bottom exclusive).
    const QPoint at = QCursor::pos();
    const QPoint topLeft = Pic_->mapToGlobal(QPoint(0, 0));
    const int left = topLeft.x(), top = topLeft.y();
    const int right = left + Pic_->width(), bottom = top + Pic_->height();
    QScrollBar& hs = *Hs_;
    QScrollBar& vs = *Vs_;
    auto forward = [](QScrollBar& bar, int beyond) {
        const int step = beyond > 10 ? 3 : 1;
        if (bar.value() + step < bar.maximum()) bar.setValue(bar.value() + step);
    };
    auto back = [](QScrollBar& bar, int beyond) {
        const int step = beyond > 10 ? 3 : 1;
        if (bar.value() - step > bar.minimum()) bar.setValue(bar.value() - step);
    };
    if (at.x() > right) forward(hs, at.x() - right);
    if (at.y() > bottom) forward(vs, at.y() - bottom);
    if (at.x() < left) back(hs, left - at.x());
    if (at.y() < top) back(vs, top - at.y());
}

} // namespace document
