/*
 * Lets the user trace an outline over the frozen screen and makes a new document of what lies
 * inside it, the rest of its bounding box showing the background colour Clr2. Presses and drags
 * add points to pts, widen the box and draw the new segment; arrow keys join the same path by
 * posting mouse events. Enter or the release of the right button runs subTakeShot, which closes
 * the outline as a polygon and cuts the picture out with two hidden work pictures, PicMask and
 * picImg.
 */
#include "capture/FrmFreeReg.h"

#include "base/API.h"
#include "base/modLanguage.h"
#include "capture/CaptureHost.h"
#include "platform/desktop/Capture.h"
#include "platform/gdi/GdiDraw.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>

namespace capture {
namespace {

// COLORREF keeps red in the low byte, so 0x00FFFF is red plus green.
constexpr COLORREF kBlack = 0x000000, kYellow = 0x00FFFF;

// Halves round to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
POINT whole(float x, float y)
{
    return POINT{static_cast<LONG>(std::nearbyint(x)), static_cast<LONG>(std::nearbyint(y))};
}

// A hidden white picture of the overlay, no border, persistent.
forms::PictureBox* hiddenPicture(QWidget* parent, bool pixels)
{
    auto* b = new forms::PictureBox(parent);
    b->hide();
    b->setBorderStyle(0);
    // subInvert passes the mask's size to Line as coordinates, so the mask must count in pixels;
    // picImg is drawn only through its hDC.
    if (pixels) b->setScaleMode(forms::vbPixels);
    b->setAutoRedraw(true);
    b->setBackColor(0xFFFFFF);
    return b;
}

} // namespace

FrmFreeReg::FrmFreeReg(CaptureHost& host, Captures& captures)
    : CaptureOverlay(host, captures, QStringLiteral("FrmFreeReg"))
{
}

void FrmFreeReg::buildPanel()
{
    QWidget* h = &Helpa();
    Label_[1] = new OverlayLabel(h, 180, 90, 3420, 255);
    Label_[1]->setCaption(QStringLiteral("Enter и правая кнопки мыши - снимок"));
    Label_[4] = new OverlayLabel(h, 180, 315, 3390, 195);
    Label_[4]->setCaption(QStringLiteral("Стрелки - перемещение курсора"));
    Label_[3] = new OverlayLabel(h, 180, 540, 2775, 255);
    Label_[3]->setCaption(QStringLiteral("Клавиша \"H\" - скрыть это окно"));
    Label_[2] = new OverlayLabel(h, 180, 765, 3255, 375);
    Label_[2]->setCaption(QStringLiteral("Любая другая кнопка клавиатуры - выход из режима"));
    makeMagnifier(135, 1170);
    Razm_ = new OverlayLabel(h, 2025, 1440, 1545, 690);
    polog_ = new OverlayLabel(h, 90, 3150, 2505, 285, true);
    PicMask_ = hiddenPicture(this, true);
    picImg_ = hiddenPicture(this, false);
}

void FrmFreeReg::openTexts()
{
    modLanguage::LngApplyFont(this);
    langSection = modLanguage::LngFormIndex(QStringLiteral("FrmFreeReg"));
    mkFace();
}

void FrmFreeReg::mkFace()
{
    // Text numbers run down the panel while label numbers do not: Label_[4] stands second and
    // takes text 2, Label_[2] stands fourth and takes text 4.
    Label_[1]->setCaption(modLanguage::LngText(1, langSection));
    Label_[4]->setCaption(modLanguage::LngText(2, langSection));
    Label_[3]->setCaption(modLanguage::LngText(3, langSection));
    Label_[2]->setCaption(modLanguage::LngText(4, langSection));
    // Coordinates count from 0, so a 1920 x 1080 screen reads "1919, 1079".
    Razm_->setCaption(modLanguage::LngText(6, langSection) + QStringLiteral("\r\n") +
                      QString::number(API::VirtScreenWidth(0) - 1) + QStringLiteral(", ") +
                      QString::number(API::VirtScreenHeight(0) - 1));
}

void FrmFreeReg::startValues()
{
    // The box starts inside out, left at the screen's width and right at 0, so the first widen
    // pulls its edges to the first point.
    boxLeft = API::VirtScreenWidth(0);
    boxRight = 0;
    boxBottom = 0;
    boxTop = API::VirtScreenHeight(0);
    // One placeholder keeps pts from ever being empty, which pts.back() in onKeyDown relies on.
    // ptTop stays the index of the last entry.
    pts.assign(1, POINT{-10, 0});
    ptTop = 0;
    zoomFactor = 10;
}

QImage FrmFreeReg::pointerPicture() { return host_.documents().CursorPicture(document::CursorImage::vydelenie); }

void FrmFreeReg::positionText()
{
    polog_->setCaption(modLanguage::LngText(5, langSection) + QString::number(cursorPos.x) + QStringLiteral(", ") +
                       QString::number(cursorPos.y));
}

void FrmFreeReg::widen(POINT p)
{
    if (p.x < boxLeft) boxLeft = p.x;
    if (p.y < boxTop) boxTop = p.y;
    if (p.x > boxRight) boxRight = p.x;
    if (p.y > boxBottom) boxBottom = p.y;
}

// Needs i >= 1, as it joins point i to the one before. The yellow line lies one pixel up and left
// of the black one, so the pair shows on light and dark pictures alike.
void FrmFreeReg::drawSegment(size_t i)
{
    forms::Canvas& c = canvas();
    const POINT a = pts[i - 1], b = pts[i];
    c.setDrawStyle(forms::vbSolid);
    c.Line(a.x, a.y, b.x, b.y, kBlack);
    c.Line(a.x - 1, a.y - 1, b.x - 1, b.y - 1, kYellow);
}

void FrmFreeReg::addPoint(POINT p)
{
    ptTop += 1;
    pts.push_back(p);
    widen(p);
    drawSegment(pts.size() - 1);
}

void FrmFreeReg::redrRAMKA()
{
    if (!hasPoint()) return;
    for (size_t i = 1; i < pts.size(); ++i) drawSegment(i);
    canvas().setDrawStyle(forms::vbSolid);
}

void FrmFreeReg::onMouseDown(int Button, int, float X, float Y)
{
    if (Button != 1) return;
    const POINT p = whole(X, Y);
    if (!hasPoint()) {
        // The first press overwrites the placeholder instead of appending, so no segment starts at
        // (-10, 0).
        pts[0] = p;
        widen(p);
        return;
    }
    addPoint(p);
    refreshPending = true;
}

void FrmFreeReg::onMouseMove(int Button, int, float X, float Y)
{
    // Here Button is the set of buttons held, so only a drag with the left button alone adds
    // points.
    if (Button == 1) addPoint(whole(X, Y));
}

void FrmFreeReg::onMouseUp(int Button, int, float, float)
{
    if (Button == 2) subTakeShot();
}

void FrmFreeReg::arrowStep(int x, int y)
{
    // A press where the pointer is, the pointer one pixel on with the button held, a release:
    // they reach this window after the key's handler, in that order, and add the two points.
    // The pointer itself is moved on the server (not with synthetic input, which goes to
    // whoever holds the pointer).
    const QPointF from(cursorPos.x, cursorPos.y), to(x, y);
    desktop::captureSource().SetCursorPos(x, y);
    // The event queue owns posted events and deletes them after delivery, hence the plain new.
    QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseButtonPress, mapFromGlobal(from), from, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
    // A move names no changed button; the held left button in the buttons argument is what makes
    // onMouseMove see Button 1.
    QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseMove, mapFromGlobal(to), to, Qt::NoButton,
                                                      Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseButtonRelease, mapFromGlobal(to), to, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

void FrmFreeReg::onKeyDown(int KeyCode, int)
{
    cursorPos = desktop::captureSource().GetCursorPos();
    const bool first = hasPoint();
    const POINT last = pts.back();
    if (first && keyIsDown(37)) {
        // At the edge the key is still consumed: nothing moves, and the overlay does not fall
        // through to cancel.
        if (last.x - 1 >= 0) arrowStep(cursorPos.x - 1, cursorPos.y);
    } else if (first && keyIsDown(38)) {
        if (last.y - 1 >= 0) arrowStep(cursorPos.x, cursorPos.y - 1);
    } else if (first && keyIsDown(39)) {
        if (last.x + 1 <= innerWidth() - 1) arrowStep(cursorPos.x + 1, cursorPos.y);
    } else if (first && keyIsDown(40)) {
        if (last.y + 1 <= innerHeight() - 1) arrowStep(cursorPos.x, cursorPos.y + 1);
    } else if (keyIsDown(72)) {
        Helpa().setVisible(Helpa().isHidden());
        redrRAMKA();
    } else if (KeyCode == 13) {
        subTakeShot();
    } else {
        // An arrow key pressed before the first point also ends here and closes the overlay,
        // whereas Enter without a point does nothing.
        cancel();
    }
}

void FrmFreeReg::subInvert()
{
    forms::PictureBox& m = PicMask();
    m.setAutoRedraw(true);
    m.setDrawMode(forms::vbInvert);
    // Invert mode flips what is there and ignores the pen colour; the filled box covers the whole
    // mask.
    m.Line(0, 0, m.Width(), m.Height(), -1, true, true);
    m.setDrawMode(forms::vbCopyPen);
    m.Refresh();
}

void FrmFreeReg::subTakeShot()
{
    if (!hasPoint()) return;
    const vb::Long W = boxRight - boxLeft, H = boxBottom - boxTop;
    playShotSound();
    // Moves the outline to the origin of the work pictures: with a box from (100, 50), point (120,
    // 60) becomes (20, 10). This must precede CreatePolygonRgn below. boxLeft and boxTop keep
    // their screen values as the source origin of the later BitBlt.
    for (POINT& p : pts) {
        p.x -= boxLeft;
        p.y -= boxTop;
    }
    boxRight = W;
    boxBottom = H;
    forms::PictureBox& tp = host_.documents().tempPic();
    forms::PictureBox& img = picImg();
    forms::PictureBox& mask = PicMask();
    // tempPic is shared with the readers and the plug-in host: it and picImg leave the copy
    // pen mode on every path.
    struct Pens {
        QPointer<forms::PictureBox> a, b; // picImg goes with the overlay's unload
        HRGN rgn;
        HBRUSH brush;
        ~Pens()
        {
            for (forms::PictureBox* p : {a.data(), b.data()})
                if (p) p->setDrawMode(forms::vbCopyPen);
            if (brush) DeleteObject(brush);
            if (rgn) DeleteObject(rgn);
        }
    } pens{&tp, &img, CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING), CreateSolidBrush(kBlack)};
    // Must come before the window is read through hDC(), or the traced lines would be copied into
    // the shot.
    clearForShot();
    sizeTempPic(W + 1, H + 1);
    tp.setBackColor(static_cast<uint32_t>(host_.documents().Clr2()));
    for (forms::PictureBox* b : {&img, &mask}) {
        b->setWidth(W);
        b->setHeight(H);
        b->Cls();
    }
    // The mask is now black inside the outline and white outside.
    FillRgn(mask.hDC(), pens.rgn, pens.brush);
    img.setDrawMode(forms::vbMaskPen);
    FillRgn(img.hDC(), pens.rgn, pens.brush);
    // OR with the screen: black inside lets the picture through, white outside stays white.
    BitBlt(img.hDC(), 0, 0, W, H, hDC(), boxLeft, boxTop, SRCPAINT);
    subInvert();
    // The inverted mask is white inside and black outside, so AND keeps the picture and blackens
    // its surroundings.
    BitBlt(img.hDC(), 0, 0, W, H, mask.hDC(), 0, 0, SRCAND);
    tp.setDrawMode(forms::vbMaskPen);
    // Blackens only the inside of tempPic; the final OR then puts the picture there and leaves
    // Clr2 outside, where img is black.
    FillRgn(tp.hDC(), pens.rgn, pens.brush);
    BitBlt(tp.hDC(), 0, 0, W, H, img.hDC(), 0, 0, SRCPAINT);
    // Restored before finishShot, because the new document takes tempPic there and Pens runs only
    // afterwards.
    tp.setDrawMode(forms::vbCopyPen);
    img.setDrawMode(forms::vbCopyPen);
    finishShot();
}

} // namespace capture
