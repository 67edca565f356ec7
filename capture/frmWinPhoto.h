#pragma once
// The window and element overlay: when it opens, before it shows itself, it samples the window
// under every 5th pixel across and every 4th pixel down (from one snapshot of the window tree);
// as the pointer moves it frames the rectangle sampled at the grid point at or above and left
// of the pointer. Enter or a click of the left or right button takes the framed pixels.
// Capture kind 3 ("&Окно или элемент окна...", Ctrl+Shift+W).
#include "capture/CaptureOverlay.h"

#include <vector>

namespace capture {

class frmWinPhoto : public CaptureOverlay {
public:
    frmWinPhoto(CaptureHost& host, Captures& captures);

    void redrRAMKA() override;
    void KillOld();
    void mkFace() override;

    OverlayLabel& inf() { touch(); return *inf_; }

    // The picked rectangle as a window rectangle gives it (right and bottom one past the
    // window), and whether one is picked.
    RECT pickRect{0, 0, 0, 0};
    bool picked = false;

    // The rectangles sampled at the grid points: cell (x / 5, y / 4) for the points x = 0, 5,
    // ... and y = 0, 4, ... up to the inner size; only the sample cells are kept.
    std::vector<RECT> winGrid;
    int gridColumns = 0, gridRows = 0;
    // The cell of a sample point (0, 0, 0, 0 outside the grid).
    RECT gridCell(int x, int y) const;

protected:
    void buildPanel() override;
    QSize panelSize() const override { return QSize(3495, 2310); }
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
    void sample();
    void subTakeShot();
    QPointer<OverlayLabel> inf_;
};

} // namespace capture
