// The drawing engine of the document picture `im`: its three pointer handlers and the branch
// of each tool (pencil, eraser, pipette, line, ellipse, rectangle, marquee, text click, flood
// fill, spray, smudge, stamp). Every value of the main window (tool, colours, pen width,
// options) is read at the moment of use.
#include "document/frmRis.h"

#include "base/API.h"
#include "document/DrawingSteps.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/ResumeNext.h"

#include <QPlainTextEdit>
#include <cmath>

namespace document {

namespace {

// Turns each press, move and release of the pointer on `im_` into a call of toolDown, toolMove or
// toolUp for the tool chosen at that moment. Painting tools take a checkpoint with subPromSave
// before they change a pixel, then leave either a record in `lastOp` and the `op` fields or a full
// snapshot on release. Line, ellipse, rectangle and marquee show a transient preview while
// AutoRedraw is off and take effect on release; the others act during the drag. The press has to
// come first: it clears `ignoreMouse` and sets up the pen, the colour and the anchor that the
// later events use.
constexpr int kPenc = static_cast<int>(Tool::iPenc);
constexpr int kLastik = static_cast<int>(Tool::iLastik);
constexpr int kPipetka = static_cast<int>(Tool::iPipetka);
constexpr int kLine = static_cast<int>(Tool::iLine);
constexpr int kCirc = static_cast<int>(Tool::iCirc);
constexpr int kRamka = static_cast<int>(Tool::iRamka);
constexpr int kSel = static_cast<int>(Tool::iSel);
constexpr int kText = static_cast<int>(Tool::iText);
constexpr int kFlood = static_cast<int>(Tool::iFlood);
constexpr int kRazm = static_cast<int>(Tool::iRazm);
constexpr int kBrizg = static_cast<int>(Tool::iBrizg);
constexpr int kStamp = static_cast<int>(Tool::iStamp);

// The key colour that stampAt leaves out of the stamp. Red and blue are equal in it, so the value
// reads the same in RGB and in BGR order.
constexpr vb::Long kMagenta = 0xFF00FF;

// Compares for equality, not bit by bit, so a value that holds both buttons at once matches
// neither.
bool leftOrRight(int Button) { return Button == forms::vbLeftButton || Button == forms::vbRightButton; }

// The channels of a colour (system colours translated first).
struct Channels {
    int r, g, b;
};
// A COLORREF keeps red in its lowest byte: 0x0080FF gives r = 255, g = 128, b = 0.
Channels channelsOf(vb::Long colour)
{
    const COLORREF c = forms::translateColor(static_cast<uint32_t>(colour));
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

} // namespace

// ---- the three handlers --------------------------------------------------------------------

void frmRis::im_MouseDown(int Button, int Shift, float X, float Y)
{
    touch();
    forms::PictureBox& pic = *im_;
    ignoreMouse = false;
    pic.setAutoRedraw(true);
    pic.setDrawWidth(host_.PenWidth());
    if (leftOrRight(Button)) {
        selCur();
        curColor = Button == forms::vbLeftButton ? host_.Clr1() : host_.Clr2();
        PleaseNoShoColor = true;
        // A marquee finished by this gesture starts in the lifted state, so its origin is filled
        // only when detachSelection first runs for it.
        oblast_->Tag.clear();
        // -10 in `selX1` means that there is no selection. A live one is put into the picture
        // before the tool starts, so that the tool's own checkpoint and drawing come on top of it.
        if (selX1 != -10) {
            placeSelection();
            takeSnapshot();
        }
        const int tool = currentTool();
        // A press with another tool only hides the text box: nothing is printed, and the text
        // stays in it.
        txtPole_->setVisible(tool == kText);
        toolDown(tool, Button, Shift, X, Y);
        sizeChanged = false;
    } else if (Button == forms::vbMiddleButton) {
        // Set before the menu opens, because Timer2_Timer closes the menu on Ctrl only while this
        // flag is on.
        toolMenuShown = true;
        host_.PopupToolsMenu();
    }
}

void frmRis::im_MouseMove(int Button, int Shift, float X, float Y)
{
    // Runs without a button too, so the pointer picture follows a change of tool as soon as the
    // pointer moves over the picture.
    selCur();
    if (ignoreMouse || !leftOrRight(Button)) return;
    curColor = Button == forms::vbLeftButton ? host_.Clr1() : host_.Clr2();
    // From here until the release, Timer2_Timer scrolls the view whenever the pointer is outside
    // the frame.
    dragging = true;
    toolMove(currentTool(), Button, Shift, X, Y);
}

void frmRis::im_MouseUp(int Button, int Shift, float X, float Y)
{
    touch();
    PleaseNoShoColor = false;
    const int tool = currentTool();
    if (!ignoreMouse && tool != kText && leftOrRight(Button)) {
        // Cleared before the early return below, so the scrolling also stops after a click without
        // movement.
        dragging = false;
        // The changes that no record describes, and a record that ran out of room, end in
        // the snapshot (also on a release at the press point).
        if (tool == kRazm || tool == kStamp || tool == kBrizg || opFull) {
            takeSnapshot();
            opFull = false;
        }
        // For a figure or marquee, `lastX` and `lastY` still hold the press point, so a plain
        // click draws and selects nothing. For pencil and eraser they hold the last point drawn,
        // and toolUp has no work for those tools anyway.
        if (double(X) == double(lastX) && double(Y) == double(lastY)) return;
        toolUp(tool, Button, Shift, X, Y);
        im_->setAutoRedraw(true);
        im_->Refresh();
        // Further moves are ignored until the next press clears the flag.
        ignoreMouse = true;
    }
    lastX = -10;
}

// ---- branches ------------------------------------------------------------------------------

void frmRis::toolDown(int tool, int Button, int Shift, float X, float Y)
{
    (void)Shift;
    forms::PictureBox& pic = *im_;
    auto anchor = [&] {
        lastX = vb::CLng(X);
        lastY = vb::CLng(Y);
    };
    switch (tool) {
    case kLine:
    case kRamka:
        // With AutoRedraw off the previews go to the window only, so wipePreview can bring back
        // the kept image between two moves.
        pic.setAutoRedraw(false);
        pic.setDrawWidth(host_.PenWidth());
        anchor();
        subPromSave();
        break;
    case kCirc:
        pic.setAutoRedraw(false);
        pic.setDrawWidth(host_.PenWidth());
        subPromSave();
        anchor();
        break;
    case kPenc:
    case kLastik: {
        pic.setAutoRedraw(true);
        pic.setDrawWidth(host_.PenWidth());
        anchor();
        // The checkpoint has to precede both the first dot and startRecord: it replays the
        // previous record, which startRecord overwrites.
        subPromSave();
        // The eraser paints with the other colour of the button.
        const vb::Long colour =
            tool == kPenc ? curColor : (Button == forms::vbLeftButton ? host_.Clr2() : host_.Clr1());
        pic.PSet(lastX, lastY, ink(colour));
        startRecord(0, X, Y, colour);
        break;
    }
    case kText:
        pic.setAutoRedraw(false);
        // No checkpoint here, since the picture is unchanged until printText runs and takes its
        // own.
        txtPole_->move(vb::CLng(X), vb::CLng(Y));
        txtPole_->show();
        txtPole_->setFocus();
        break;
    case kPipetka:
        pickColour(Button, X, Y);
        break;
    case kSel:
        pic.setAutoRedraw(false);
        // A classic GDI pen shows dashes only at width 1. The marquee takes no checkpoint because
        // it changes no pixel of the picture.
        pic.setDrawWidth(1);
        anchor();
        break;
    case kFlood:
        pic.setAutoRedraw(true);
        subPromSave();
        floodAt(X, Y, Button);
        // floodAt leaves its colour in FillColor and resets only the fill style, so the colour can
        // still be read here for the record.
        startRecord(7, X, Y, static_cast<vb::Long>(pic.FillColor()));
        break;
    case kRazm:
        pic.setAutoRedraw(true);
        subPromSave();
        smudgePrime(X, Y);
        break;
    case kBrizg:
        pic.setAutoRedraw(true);
        subPromSave();
        sprayAt(X, Y);
        break;
    case kStamp:
        pic.setAutoRedraw(true);
        subPromSave();
        stampAt(X, Y);
        break;
    default:
        break;
    }
}

void frmRis::toolMove(int tool, int Button, int Shift, float X, float Y)
{
    forms::PictureBox& pic = *im_;
    switch (tool) {
    case kPenc:
    case kLastik: {
        const vb::Long colour =
            tool == kPenc ? curColor : (Button == forms::vbLeftButton ? host_.Clr2() : host_.Clr1());
        // Each move joins the previous point to the new one, so a fast drag leaves no gaps between
        // the reported positions.
        pic.Line(lastX, lastY, X, Y, ink(colour));
        lastX = vb::CLng(X);
        lastY = vb::CLng(Y);
        lastOp = 0;
        opColor = colour;
        opWidth = static_cast<vb::Integer>(pic.DrawWidth());
        recordPoint(X, Y);
        break;
    }
    case kCirc:
        wipePreview();
        ellipseFigure(Shift, X, Y);
        break;
    case kLine:
        wipePreview();
        lineFigure(Shift, X, Y);
        break;
    case kRamka:
        wipePreview();
        rectangleFigure(Shift, X, Y);
        break;
    case kPipetka:
        pickColour(Button, X, Y);
        break;
    case kSel:
        wipePreview();
        // Inverting ignores the pen colour, so the -1 passed to Line has no effect on the result.
        // Style and mode are put back at once because the other tools draw with the same picture
        // box.
        pic.setDrawMode(forms::vbInvert);
        pic.setDrawStyle(forms::vbDash);
        pic.Line(lastX, lastY, X, Y, -1, true);
        pic.setDrawStyle(forms::vbSolid);
        pic.setDrawMode(forms::vbCopyPen);
        break;
    case kFlood:
        pic.setAutoRedraw(true);
        floodAt(X, Y, Button);
        recordPoint(X, Y);
        break;
    case kRazm:
        smudgeAt(X, Y);
        break;
    case kBrizg:
        pic.setAutoRedraw(true);
        sprayAt(X, Y);
        break;
    case kStamp:
        stampAt(X, Y);
        // The scratch picture is only a work area of stampAt; a failure to clear it must not end
        // the drag.
        vb::ignoreErrors([&] { host_.tempPic().Cls(); });
        break;
    default:
        break;
    }
}

void frmRis::toolUp(int tool, int Button, int Shift, float X, float Y)
{
    forms::PictureBox& pic = *im_;
    switch (tool) {
    case kCirc:
        wipePreview();
        // Switched on between wiping and drawing, so that the same figure code that drew the
        // previews now writes into the kept image.
        pic.setAutoRedraw(true);
        ellipseFigure(Shift, X, Y, true);
        break;
    case kLine:
        wipePreview();
        pic.setAutoRedraw(true);
        lineFigure(Shift, X, Y, true);
        break;
    case kRamka:
        wipePreview();
        pic.setAutoRedraw(true);
        rectangleFigure(Shift, X, Y, true);
        break;
    case kPipetka:
        pickColour(Button, X, Y);
        break;
    case kSel:
        wipePreview();
        pic.setAutoRedraw(true);
        finishMarquee(X, Y);
        break;
    default:
        break;
    }
}

// ---- helpers of the branches ---------------------------------------------------------------

void frmRis::startRecord(vb::Integer kind, float X, float Y, vb::Long colour)
{
    lastOp = kind;
    // `opCount` is the index of the last point, not the number of points: a press and two moves
    // leave it at 2, with points 0, 1 and 2 filled.
    opCount = 0;
    opPts[0] = {vb::CLng(X), vb::CLng(Y)};
    opColor = colour;
    opWidth = static_cast<vb::Integer>(im_->DrawWidth());
    opFull = false;
}

void frmRis::recordPoint(float X, float Y)
{
    // The record holds opPts(0 .. 8000); past that the drawing goes on and the release takes
    // the snapshot.
    if (opCount >= kOpPtsLast) {
        opFull = true;
        return;
    }
    ++opCount;
    opPts[static_cast<size_t>(opCount)] = {vb::CLng(X), vb::CLng(Y)};
}

void frmRis::wipePreview()
{
    // The preview is transient drawing; Cls with the kept image on would clear the picture
    // itself, so then the kept image is only shown again.
    if (im_->AutoRedraw())
        im_->Refresh();
    else
        im_->Cls();
}

void frmRis::fillOfThePair()
{
    if (!host_.FillChecked()) return;
    forms::PictureBox& pic = *im_;
    pic.setFillStyle(forms::vbFSSolid);
    const vb::Long second = host_.Clr2();
    // Picks the colour of the pair that the outline does not use: a left drag outlines in Clr1 and
    // fills with Clr2, a right drag the reverse.
    pic.setFillColor(static_cast<uint32_t>(second == curColor ? host_.Clr1() : second));
}

// The anchor is the centre, the radius is the distance to the pointer, and the aspect is the
// height of the drag over its width. From (10, 10) to (40, 50) that is a radius of 50 and an
// aspect of 40 / 30, about 1.33. Shift alone forces a circle.
void frmRis::ellipseFigure(int Shift, float X, float Y, bool record)
{
    forms::PictureBox& pic = *im_;
    const double dx = double(X) - lastX, dy = double(Y) - lastY;
    if (Shift == forms::vbShiftMask)
        dragAspect = 1.0;
    else if (double(X) != double(lastX))
        dragAspect = std::fabs(dy / dx);
    else
        dragAspect = 1e20;
    dragRadius = vb::CLng(std::sqrt(dx * dx + dy * dy));
    fillOfThePair();
    pic.Circle(lastX, lastY, dragRadius, ink(curColor), NAN, NAN, dragAspect);
    if (record) {
        lastOp = 1;
        opX1 = lastX;
        opY1 = lastY;
        opParam = dragRadius;
        opWidth = static_cast<vb::Integer>(pic.DrawWidth());
        // Read before the style is reset below, so the record says whether this figure was filled.
        opFillStyle = static_cast<vb::Integer>(pic.FillStyle());
        opColor = curColor;
        opFillColor = static_cast<vb::Long>(pic.FillColor());
        opAspect = dragAspect;
    }
    pic.setFillStyle(forms::vbFSTransparent);
}

void frmRis::lineFigure(int Shift, float X, float Y, bool record)
{
    forms::PictureBox& pic = *im_;
    // Shift alone: horizontal when the horizontal distance is at least the vertical one.
    if (Shift == forms::vbShiftMask) {
        if (std::fabs(X - lastX) >= std::fabs(Y - lastY)) Y = float(lastY);
        else X = float(lastX);
    }
    pic.Line(lastX, lastY, X, Y, ink(curColor));
    if (record) {
        lastOp = 4;
        opX1 = lastX;
        opY1 = lastY;
        // X and Y may have been changed by the Shift rule above, so the record holds the line as
        // drawn, not the pointer's position.
        opX2 = vb::CLng(X);
        opY2 = vb::CLng(Y);
        opWidth = static_cast<vb::Integer>(pic.DrawWidth());
        opColor = curColor;
    }
}

void frmRis::rectangleFigure(int Shift, float X, float Y, bool record)
{
    forms::PictureBox& pic = *im_;
    fillOfThePair();
    // Shift alone: a square of the horizontal extent, above the anchor unless the pointer is below.
    if (Shift == forms::vbShiftMask) {
        const float side = std::fabs(X - float(lastX));
        // With the anchor at (100, 100) and the pointer at (130, 80), the side is 30 and Y becomes
        // 70.
        Y = Y - float(lastY) > 0 ? float(lastY) + side : float(lastY) - side;
    }
    pic.Line(lastX, lastY, X, Y, ink(curColor), true);
    if (record) {
        lastOp = 2;
        opX1 = lastX;
        opY1 = lastY;
        opX2 = vb::CLng(X);
        opY2 = vb::CLng(Y);
        opWidth = static_cast<vb::Integer>(pic.DrawWidth());
        opFillStyle = static_cast<vb::Integer>(pic.FillStyle());
        opColor = curColor;
        opFillColor = static_cast<vb::Long>(pic.FillColor());
    }
    // fillOfThePair leaves the style alone when filling is off, so every figure has to hand it
    // back transparent.
    pic.setFillStyle(forms::vbFSTransparent);
}

void frmRis::pickColour(int Button, float X, float Y)
{
    // Outside the picture there is no colour to take: the swatch keeps its own.
    const vb::Long c = im_->Point(X, Y);
    if (c == -1) return;
    if (Button == forms::vbLeftButton)
        host_.setClr1(c);
    else
        host_.setClr2(c);
}

void frmRis::floodAt(float X, float Y, int Button)
{
    forms::PictureBox& pic = *im_;
    pic.setFillStyle(forms::vbFSSolid);
    pic.setFillColor(static_cast<uint32_t>(Button == forms::vbLeftButton ? host_.Clr1() : host_.Clr2()));
    floodArea(pic, vb::CLng(X), vb::CLng(Y));
    pic.setFillStyle(forms::vbFSTransparent);
}

void frmRis::sprayAt(float X, float Y)
{
    forms::PictureBox& pic = *im_;
    vb::Randomize();
    const int n = host_.SprayDots();
    const int P = host_.SprayArea();
    // Draws n + 1 dots, as both ends of the loop count. For P = 10, Int gives 0 to 9 and the
    // offsets run from -5 to 4 around the pointer.
    for (int i = 0; i <= n; ++i) {
        const float r1 = vb::Rnd();
        const float r2 = vb::Rnd();
        const vb::Long dx = vb::CLng(vb::Int(r1 * float(P)) - P / 2.0);
        const vb::Long dy = vb::CLng(vb::Int(r2 * float(P)) - P / 2.0);
        pic.PSet(double(X) + dx, double(Y) + dy, ink(curColor));
    }
}

// Fills the smudge memory from a 3 by 3 grid around the press, spaced by the pen width, so the
// first move already has colours to blend with. The pen width is both loop step and divisor, so it
// must be at least 1.
void frmRis::smudgePrime(float X, float Y)
{
    forms::PictureBox& pic = *im_;
    const int w = pic.DrawWidth();
    for (int f = 0; f <= 2 * w; f += w)
        for (int o = 0; o <= 2 * w; o += w) {
            vb::Long c = pic.Point(double(X) + o - w, double(Y) + f - w);
            if (c == -1) c = host_.Clr2();
            // The index is the sum of the row and column steps, 0 to 4; samples with the same sum
            // share an entry, and the last one read stays.
            const int i = (f + o) / w;
            const Channels ch = channelsOf(c);
            smR[i] = static_cast<vb::Integer>(ch.r);
            smG[i] = static_cast<vb::Integer>(ch.g);
            smB[i] = static_cast<vb::Integer>(ch.b);
        }
    lastX = vb::CLng(X);
    lastY = vb::CLng(Y);
}

void frmRis::smudgeAt(float X, float Y)
{
    forms::PictureBox& pic = *im_;
    vb::ResumeNext next;
    int w = 1;
    // The width has to be read before the next step sets it to 2, because it gives the size of the
    // smudged square; 1 stands in if the reading fails.
    next([&] { w = pic.DrawWidth(); });
    next([&] { pic.setDrawWidth(2); });
    // The memory has entries 0 to 11 only; a sample of a higher index keeps the blended colour
    // of the sample before it and remembers nothing (the first sample always has index 0).
    vb::Long blended = 0;
    for (int j = 0; j <= 2 * w; j += 2)
        for (int k = 0; k <= 2 * w; k += 2) {
            const double px = double(X) + k - w, py = double(Y) + j - w;
            next([&] {
                vb::Long c = pic.Point(px, py);
                if (c == -1) c = host_.Clr2();
                // The highest index is twice the pen width: 10 for a pen of 5, which fits, and 12
                // for a pen of 6, which does not.
                const int i = (k + j) / 2;
                if (i <= 11) {
                    const Channels ch = channelsOf(c);
                    // Two thirds of the pixel and one third of the remembered colour, each rounded
                    // down: 200 over a remembered 100 gives 133 + 33 = 166. The sum cannot pass
                    // 255, since 170 + 85 is the maximum.
                    const int r = int(vb::Int(2.0 * ch.r / 3)) + int(vb::Int(smR[i] / 3.0));
                    const int g = int(vb::Int(2.0 * ch.g / 3)) + int(vb::Int(smG[i] / 3.0));
                    const int b = int(vb::Int(2.0 * ch.b / 3)) + int(vb::Int(smB[i] / 3.0));
                    blended = vb::Long(RGB(r, g, b));
                    // Remembers the colour read from the picture, not the blend, for the next
                    // sample that uses this entry.
                    smR[i] = static_cast<vb::Integer>(ch.r);
                    smG[i] = static_cast<vb::Integer>(ch.g);
                    smB[i] = static_cast<vb::Integer>(ch.b);
                }
                pic.PSet(px, py, ink(blended));
            });
        }
    next([&] {
        lastX = vb::CLng(X);
        lastY = vb::CLng(Y);
    });
    // The samples were drawn at width 2; the next move takes its square from the pen width again.
    next([&] { pic.setDrawWidth(host_.PenWidth()); });
}

void frmRis::stampAt(float X, float Y)
{
    forms::PictureBox& pic = *im_;
    forms::PictureBox& stamp = host_.PicStamp();
    forms::PictureBox& scratch = host_.tempPic();
    const int cx = stamp.innerWidth(), cy = stamp.innerHeight();
    scratch.setInnerSize(cx, cy);
    scratch.setAutoRedraw(true);
    const vb::Long x0 = vb::CLng(double(X) - cx / 2), y0 = vb::CLng(double(Y) - cy / 2);
    // The scratch starts as a copy of the picture under the stamp. Where the stamp is magenta that
    // copy stays, so blending it back leaves those pixels as they were.
    BitBlt(scratch.hDC(), 0, 0, cx, cy, pic.hDC(), x0, y0, SRCCOPY);
    API::TransparentPic(scratch.hDC(), 0, 0, cx, cy, stamp.hDC(), 0, 0, cx, cy, kMagenta);
    // The spray's dot setting, times 8, serves as the opacity of the stamp.
    API::AlphaBlendPic(pic.hDC(), x0, y0, cx, cy, scratch.hDC(), 0, 0, cx, cy, host_.SprayDots() * 8);
    pic.Refresh();
}

// Turns a drag in any direction into a left, top, width and height, with `selX2` and `selY2`
// inclusive. Dragging from y = 30 up to y = 10 gives `selY1` = 10, height 20 and `selY2` = 29.
// With no width or height the second edge lies one before the first, which fillSelectionOrigin
// tests for.
void frmRis::finishMarquee(float X, float Y)
{
    forms::PictureBox& sel = *oblast_;
    if (double(Y) >= double(lastY)) {
        selY1 = lastY;
        sel.setTop(lastY);
        sel.setHeight(double(Y) - lastY);
        selY2 = vb::CLng(double(Y) - 1);
    } else {
        selY1 = vb::CLng(Y);
        sel.setTop(Y);
        sel.setHeight(lastY - double(Y));
        selY2 = lastY - 1;
    }
    if (double(X) >= double(lastX)) {
        selX1 = lastX;
        sel.setLeft(lastX);
        sel.setWidth(double(X) - lastX);
        selX2 = vb::CLng(double(X) - 1);
    } else {
        selX1 = vb::CLng(X);
        sel.setLeft(X);
        sel.setWidth(lastX - double(X));
        selX2 = lastX - 1;
    }
    sel.setPicture(QImage());
    sel.Cls();
    sel.setAutoRedraw(true);
    // Needs the size and place set above, and the picture's AutoRedraw on as toolUp leaves it, so
    // that the copy comes from the kept image without the dashed frame. The picture keeps its
    // pixels.
    BitBlt(sel.hDC(), 0, 0, vb::CLng(sel.Width()), vb::CLng(sel.Height()), im_->hDC(), vb::CLng(sel.Left()),
           vb::CLng(sel.Top()), SRCCOPY);
    sel.setPicture(sel.Image());
    sel.Refresh();
    sel.show();
}

} // namespace document
