#pragma once
// The free-form region overlay: the user outlines a polygon on the frozen screen (a drag adds a
// point at every move, separate clicks add corners, each arrow key extends the outline by a
// pixel); Enter or the right button takes the outline's bounding box: the pixels inside the
// polygon from the frozen screen, the rest in the secondary colour.
// Capture kind 6 ("&Произвольный регион...", Ctrl+Shift+B).
#include "capture/CaptureOverlay.h"

#include <vector>

namespace capture {

class FrmFreeReg : public CaptureOverlay {
public:
    FrmFreeReg(CaptureHost& host, Captures& captures);

    void redrRAMKA() override;
    void subInvert();
    void mkFace() override;

    OverlayLabel& Razm() { touch(); return *Razm_; }
    forms::PictureBox& PicMask() { touch(); return *PicMask_; }
    forms::PictureBox& picImg() { touch(); return *picImg_; }

    // The outline in the order drawn; pts[0].x = -10: no point yet.
    std::vector<POINT> pts;
    vb::Long ptTop = 0;
    vb::Long boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;

protected:
    void buildPanel() override;
    QSize panelSize() const override { return QSize(3675, 3615); }
    void openTexts() override;
    void startValues() override;
    QImage pointerPicture() override;
    void positionText() override;
    void redrawAfterJump() override { redrRAMKA(); }
    void onKeyDown(int KeyCode, int Shift) override;
    void onMouseDown(int Button, int Shift, float X, float Y) override;
    void onMouseMove(int Button, int Shift, float X, float Y) override;
    void onMouseUp(int Button, int Shift, float X, float Y) override;
    void onPaint() override { redrRAMKA(); }

private:
    bool hasPoint() const { return !pts.empty() && pts[0].x != -10; }
    void widen(POINT p);
    void addPoint(POINT p);
    void drawSegment(size_t i);
    void arrowStep(int x, int y);
    void subTakeShot();
    QPointer<OverlayLabel> Razm_;
    QPointer<forms::PictureBox> PicMask_, picImg_;
};

} // namespace capture
