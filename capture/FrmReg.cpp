/*
 * Turns a drag of the left button into a frame and copies the framed pixels of the frozen screen
 * into a shot. The mouse and key handlers change the corners startX, startY, endX and endY; where
 * a corner moves, KillOld runs first, because it works out the area to repaint from the old
 * corners. redrRAMKA then draws the frame from the new ones. startX also tells whether a frame
 * exists, so drawing, moves, arrow keys and the shot test it first.
 */
#include "capture/FrmReg.h"

#include "base/API.h"
#include "base/modLanguage.h"
#include "capture/CaptureHost.h"
#include "platform/runtime/Conv.h"

#include <cmath>
#include <cstdlib>

namespace capture {
namespace {

// Goes into startX alone; the other three coordinates keep their old values and mean nothing while
// it is set.
constexpr vb::Long kNoFrame = -10;
// A COLORREF holds red in its low byte, so 0x0000FF is red, and red with green, 0x00FFFF, is
// yellow.
constexpr COLORREF kRed = 0x0000FF, kYellow = 0x00FFFF;

// A pointer position as a corner: the nearest whole pixel.
vb::Long whole(float v) { return static_cast<vb::Long>(std::nearbyint(v)); }

} // namespace

FrmReg::FrmReg(CaptureHost& host, Captures& captures) : CaptureOverlay(host, captures, QStringLiteral("FrmReg")) {}

// The captions set here are defaults that mkFace replaces from the language texts. The last three
// labels start without one and are filled by positionText, startValues and setInf.
void FrmReg::buildPanel()
{
    QWidget* h = &Helpa();
    Label_[1] = new OverlayLabel(h, 120, 120, 3015, 255);
    Label_[1]->setCaption(QStringLiteral("Enter, правая кнопка  мыши - снимок"));
    Label_[3] = new OverlayLabel(h, 120, 360, 2775, 255);
    Label_[3]->setCaption(QStringLiteral("Клавиша \"H\" - скрыть это окно"));
    Label_[4] = new OverlayLabel(h, 120, 630, 3075, 240);
    Label_[4]->setCaption(QStringLiteral("Стрелки - изменение размера области"));
    Label_[2] = new OverlayLabel(h, 120, 855, 3255, 375);
    Label_[2]->setCaption(QStringLiteral("Любая другая кнопка клавиатуры - выход из режима"));
    makeMagnifier(120, 1320);
    polog_ = new OverlayLabel(h, 2040, 1560, 1335, 375);
    Razm_ = new OverlayLabel(h, 2040, 1920, 1335, 375);
    inf_ = new OverlayLabel(h, 1920, 2400, 1455, 735);
}

void FrmReg::mkFace()
{
    // startValues, positionText and setInf look up their texts with langSection too, so this has
    // to run before them.
    langSection = modLanguage::LngFormIndex(QStringLiteral("FrmReg"));
    Label_[4]->setCaption(modLanguage::LngText(1, langSection));
    Label_[1]->setCaption(modLanguage::LngText(2, langSection));
    Label_[2]->setCaption(modLanguage::LngText(3, langSection));
    Label_[3]->setCaption(modLanguage::LngText(4, langSection));
}

void FrmReg::startValues()
{
    // The object outlives its window, so the frame of the last opening would otherwise come back.
    startX = kNoFrame;
    zoomFactor = 10;
    inf_->setCaption(QString());
    // Less one gives the last pixel's coordinates: a screen of 1920 by 1080 shows "1919, 1079".
    Razm_->setCaption(modLanguage::LngText(5, langSection) + QStringLiteral("\r\n") +
                      QString::number(API::VirtScreenWidth(0) - 1) + QStringLiteral(", ") +
                      QString::number(API::VirtScreenHeight(0) - 1));
}

QImage FrmReg::pointerPicture() { return host_.documents().CursorPicture(document::CursorImage::vydelenie); }

void FrmReg::positionText()
{
    polog_->setCaption(modLanguage::LngText(7, langSection) + QStringLiteral("\r\n") + QString::number(cursorPos.x) +
                       QStringLiteral(", ") + QString::number(cursorPos.y));
}

void FrmReg::redrawAfterJump()
{
    KillOld();
    redrRAMKA();
}

void FrmReg::setInf()
{
    // The end corner may lie left of or above the start, hence the absolute values: x from 300 to
    // 100 shows 200, the width subTakeShot copies.
    inf_->setCaption(modLanguage::LngText(6, langSection) + QString::number(std::labs(endX - startX)) +
                     QStringLiteral(" x ") + QString::number(std::labs(endY - startY)));
}

void FrmReg::redrRAMKA()
{
    if (startX == kNoFrame) return;
    forms::Canvas& c = canvas();
    c.setDrawStyle(forms::vbSolid);
    // Solid red goes first and dash-dot yellow over the same lines; in the other order the red
    // would cover the yellow.
    c.Line(startX, startY, endX, endY, kRed, true);
    c.setDrawStyle(forms::vbDashDot);
    c.Line(startX, startY, endX, endY, kYellow, true);
    c.setDrawStyle(forms::vbSolid);
    setInf();
}

void FrmReg::KillOld()
{
    // Puts the corners in order for drags in any direction: from (300, 200) to (100, 50) gives
    // left 100, top 50, right 300, bottom 200.
    frameRect = RECT{std::min(startX, endX), std::min(startY, endY), std::max(startX, endX), std::max(startY, endY)};
    invalidateFrame(frameRect.left, frameRect.top, frameRect.right, frameRect.bottom);
}

void FrmReg::onMouseDown(int Button, int, float X, float Y)
{
    inf_->setCaption(QString());
    if (Button != 1) return;
    // Until the first move endX and endY still belong to the previous frame; with dragged false,
    // onPaint does not draw a frame to that stale corner.
    dragged = false;
    KillOld();
    startX = whole(X);
    startY = whole(Y);
    refreshPending = true;
}

void FrmReg::onMouseMove(int Button, int, float X, float Y)
{
    if (Button != 1 || startX == kNoFrame) return;
    KillOld();
    dragged = true;
    endX = whole(X);
    endY = whole(Y);
}

void FrmReg::onMouseUp(int Button, int, float X, float)
{
    if (startX == kNoFrame) return;
    if (X == static_cast<float>(startX)) startX = kNoFrame; // released in the start column: no frame
    // subTakeShot tests startX again, as the line above may just have reset it.
    if (Button == 2) subTakeShot();
}

void FrmReg::onPaint()
{
    if (dragged) redrRAMKA();
}

void FrmReg::onKeyDown(int KeyCode, int)
{
    const bool frame = startX != kNoFrame;
    // The order of the tests matters: H and the arrows come before the last branch, which closes
    // the overlay. Without a frame the arrows fall through to that branch as well.
    if (keyIsDown(72)) {
        Helpa().setVisible(Helpa().isHidden());
        redrRAMKA();
    } else if (frame && keyIsDown(37)) {
        KillOld();
        // The end corner stays on the overlay. At the border the key changes nothing, but it still
        // counts as handled and does not cancel.
        if (endX - 1 >= 0) {
            endX -= 1;
            refreshPending = true;
        }
    } else if (frame && keyIsDown(38)) {
        KillOld();
        if (endY - 1 >= 0) {
            endY -= 1;
            refreshPending = true;
        }
    } else if (frame && keyIsDown(39)) {
        KillOld();
        if (endX + 1 <= innerWidth() - 1) {
            endX += 1;
            refreshPending = true;
        }
    } else if (frame && keyIsDown(40)) {
        KillOld();
        if (endY + 1 <= innerHeight() - 1) {
            endY += 1;
            refreshPending = true;
        }
    } else if (KeyCode == 13) {
        subTakeShot();
    } else {
        cancel();
    }
}

void FrmReg::subTakeShot()
{
    if (startX == kNoFrame) return;
    const int w = static_cast<int>(std::labs(endX - startX)), h = static_cast<int>(std::labs(endY - startY));
    if (w == 0 || h == 0) return; // a frame without width or height chooses nothing
    playShotSound();
    // Has to come before the BitBlt, whose source is this overlay's own surface.
    clearForShot();
    forms::PictureBox& tp = sizeTempPic(w, h);
    // With the corners (300, 200) and (100, 50) the copy is 200 by 150 pixels and starts at (101,
    // 51), so it covers columns 101 to 300.
    frameRect = RECT{std::min(startX, endX), std::min(startY, endY), std::max(startX, endX), std::max(startY, endY)};
    // From one pixel inside the frame's top-left corner: the inside and the places of the
    // right and bottom lines.
    BitBlt(tp.hDC(), 0, 0, frameRect.right - frameRect.left, frameRect.bottom - frameRect.top, hDC(),
           frameRect.left + 1, frameRect.top + 1, SRCCOPY);
    finishShot();
}

} // namespace capture
