#pragma once
// The rectangular region overlay: a drag with the left button spans a frame from the press
// point to the pointer on the frozen screen; the arrow keys then move the frame's end corner a
// pixel at a time; Enter or the right button takes the framed pixels as a new document.
// Capture kind 2 ("О&бласть на экране...", Ctrl+Shift+R).
#include "capture/CaptureOverlay.h"

namespace capture {

class FrmReg : public CaptureOverlay {
public:
    FrmReg(CaptureHost& host, Captures& captures);

    void redrRAMKA() override;
    void KillOld();
    void mkFace() override;

    OverlayLabel& Razm() { touch(); return *Razm_; }
    OverlayLabel& inf() { touch(); return *inf_; }

    // -10 in startX: no frame.
    vb::Long startX = 0, startY = 0, endX = 0, endY = 0;
    RECT frameRect{0, 0, 0, 0};
    bool dragged = false;

protected:
    void buildPanel() override;
    QSize panelSize() const override { return QSize(3495, 3615); }
    void startValues() override;
    QImage pointerPicture() override;
    void positionText() override;
    void redrawAfterJump() override;
    void onKeyDown(int KeyCode, int Shift) override;
    void onMouseDown(int Button, int Shift, float X, float Y) override;
    void onMouseMove(int Button, int Shift, float X, float Y) override;
    void onMouseUp(int Button, int Shift, float X, float Y) override;
    void onPaint() override;

private:
    void subTakeShot();
    void setInf();
    QPointer<OverlayLabel> Razm_, inf_;
};

} // namespace capture
