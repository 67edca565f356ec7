/*
 * Frames the window or element under the pointer and copies its pixels from the frozen screen.
 * startValues has sample fill a grid of rectangles once per opening; after that onMouseMove just
 * looks up a cell, without asking the window tree again. The cell becomes pickRect, from which the
 * frame, the texts and the shot are made, while picked stays false until the pointer first moves.
 */
#include "capture/frmWinPhoto.h"

#include "base/API.h"
#include "base/modLanguage.h"
#include "capture/CaptureHost.h"
#include "platform/desktop/Capture.h"

#include <cmath>
#include <cstdlib>

namespace capture {
namespace {

constexpr COLORREF kBlack = 0x000000, kYellow = 0x00FFFF;

// RECT is a plain struct without a comparison operator of its own.
bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

frmWinPhoto::frmWinPhoto(CaptureHost& host, Captures& captures)
    : CaptureOverlay(host, captures, QStringLiteral("frmWinPhoto"))
{
}

void frmWinPhoto::buildPanel()
{
    QWidget* h = &Helpa();
    Label_[1] = new OverlayLabel(h, 180, 135, 3015, 390);
    Label_[1]->setCaption(QStringLiteral("Enter, левая и правая кнопки мыши - снимок"));
    Label_[3] = new OverlayLabel(h, 180, 540, 2775, 255);
    Label_[3]->setCaption(QStringLiteral("Клавиша \"H\" - скрыть это окно"));
    Label_[2] = new OverlayLabel(h, 180, 765, 3255, 375);
    Label_[2]->setCaption(QStringLiteral("Любая другая кнопка клавиатуры - выход из режима"));
    polog_ = new OverlayLabel(h, 150, 1470, 2505, 285, true);
    inf_ = new OverlayLabel(h, 135, 1800, 2535, 285, true);
}

void frmWinPhoto::mkFace()
{
    // positionText and redrRAMKA use langSection as well, so this must run before either of them.
    langSection = modLanguage::LngFormIndex(QStringLiteral("frmWinPhoto"));
    Label_[1]->setCaption(modLanguage::LngText(1, langSection));
    Label_[2]->setCaption(modLanguage::LngText(2, langSection));
    Label_[3]->setCaption(modLanguage::LngText(3, langSection));
}

void frmWinPhoto::startValues()
{
    inf_->setCaption(QString());
    // The object is kept between openings; without this reset the last pick would be framed again
    // over a new screen.
    pickRect = RECT{0, 0, 0, 0};
    picked = false;
    sample();
}

void frmWinPhoto::sample()
{
    // The overlay is not mapped yet: the snapshot sees the windows below it.
    const int w = innerWidth(), h = innerHeight();
    const desktop::WindowTree tree = desktop::captureSource().SnapshotWindows();
    // The extra column serves widths that are no multiple of 5: at 1923 pixels the pointer can
    // stand at 1922, which belongs to the sample at 1920, column 384 of 385. The extra row does
    // the same for heights.
    gridColumns = w / 5 + 1;
    gridRows = h / 4 + 1;
    winGrid.assign(static_cast<size_t>(gridColumns) * gridRows, RECT{0, 0, 0, 0});
    for (int row = 0; row < gridRows; ++row)
        for (int col = 0; col < gridColumns; ++col)
            winGrid[static_cast<size_t>(row) * gridColumns + col] = tree.hit(col * 5, row * 4).rect;
}

// Does not round: a point off the grid gets the empty rectangle, so callers pass multiples of 5
// and 4. Cells lie row by row; with 385 columns, point (15, 8) is column 3, row 2, index 2 * 385 +
// 3 = 773.
RECT frmWinPhoto::gridCell(int x, int y) const
{
    if (x < 0 || y < 0 || x % 5 != 0 || y % 4 != 0) return RECT{0, 0, 0, 0};
    const int col = x / 5, row = y / 4;
    if (col >= gridColumns || row >= gridRows) return RECT{0, 0, 0, 0};
    return winGrid[static_cast<size_t>(row) * gridColumns + col];
}

QImage frmWinPhoto::pointerPicture() { return host_.SelWin(); }

void frmWinPhoto::positionText()
{
    polog_->setCaption(modLanguage::LngText(5, langSection) + QString::number(pickRect.left) + QStringLiteral(", ") +
                       QString::number(pickRect.top));
}

void frmWinPhoto::redrawAfterJump()
{
    KillOld();
    redrRAMKA();
}

void frmWinPhoto::redrRAMKA()
{
    // Before the first move pickRect is still empty and there is nothing to frame.
    if (!picked) return;
    const RECT& r = pickRect;
    forms::Canvas& c = canvas();
    c.setDrawStyle(forms::vbSolid);
    // Two nested frames, the second a pixel further out, make a thicker line. Both black ones come
    // before the dotted yellow ones, which they would otherwise cover.
    c.Line(r.left, r.top, r.right, r.bottom, kBlack, true);
    c.Line(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kBlack, true);
    c.setDrawStyle(forms::vbDot);
    c.Line(r.left, r.top, r.right, r.bottom, kYellow, true);
    c.Line(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kYellow, true);
    c.setDrawStyle(forms::vbSolid);
    inf_->setCaption(modLanguage::LngText(4, langSection) + QString::number(std::labs(r.right - r.left)) +
                     QStringLiteral(" x ") + QString::number(std::labs(r.bottom - r.top)));
}

void frmWinPhoto::KillOld() { invalidateFrame(pickRect.left, pickRect.top, pickRect.right, pickRect.bottom); }

void frmWinPhoto::onMouseMove(int, int, float X, float Y)
{
    const int x = static_cast<int>(std::nearbyint(X)), y = static_cast<int>(std::nearbyint(Y));
    // Rounds down to the sample point: the pointer at (1003, 770) reads the cell of (1000, 768).
    const RECT cell = gridCell(x - x % 5, y - y % 4);
    // Moves within one window leave the frame alone. Testing picked as well lets the first move
    // through even when its cell is empty, like the reset pickRect.
    if (picked && sameRect(cell, pickRect)) return;
    // Must precede the assignment, since KillOld invalidates the area of the old pickRect.
    KillOld();
    pickRect = cell;
    picked = true;
    redrRAMKA();
}

void frmWinPhoto::onMouseDown(int, int, float, float) { inf_->setCaption(QString()); }

void frmWinPhoto::onMouseUp(int Button, int, float, float)
{
    if (Button == 1 || Button == 2) subTakeShot();
}

void frmWinPhoto::onPaint() { redrRAMKA(); }

void frmWinPhoto::onKeyDown(int KeyCode, int)
{
    if (keyIsDown(72)) {
        Helpa().setVisible(Helpa().isHidden());
        redrRAMKA();
    } else if (KeyCode == 13) {
        subTakeShot();
    } else {
        cancel(); // the arrow keys included
    }
}

void frmWinPhoto::subTakeShot()
{
    if (!picked) return;
    // Clamped to the screen; a sample point lies inside its window, so the rectangle cannot
    // turn inside out, but an empty pick (no window was found) chooses nothing.
    RECT r = pickRect;
    // A window from (-8, -8) to (1928, 1048) on a screen of 1920 by 1080 becomes (0, 0) to (1920,
    // 1048).
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > API::VirtScreenWidth(0)) r.right = API::VirtScreenWidth(0);
    if (r.bottom > API::VirtScreenHeight(0)) r.bottom = API::VirtScreenHeight(0);
    // Stands before the sound, so an empty pick gives no sign of a shot and leaves pickRect as it
    // was.
    if (r.right <= r.left || r.bottom <= r.top) return;
    playShotSound();
    pickRect = r;
    clearForShot();
    // Right and bottom are exclusive, so the plain differences are the full width and height.
    forms::PictureBox& tp = sizeTempPic(r.right - r.left, r.bottom - r.top);
    BitBlt(tp.hDC(), 0, 0, r.right - r.left, r.bottom - r.top, hDC(), r.left, r.top, SRCCOPY);
    finishShot();
}

} // namespace capture
