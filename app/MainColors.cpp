// The colour panel: the two swatches and their colour dialogs, picking from the palette and
// the system-colour swatches, the swap button, the channel readout and the noisy pixel read
// of the background texture.
#include "app/Main.h"

#include "base/CommonDialog.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

// Packs red into the low byte, then green, then blue: 255, 128, 0 gives 255 + 32768 = 33023. A
// channel above 255 would spill into the next.
vb::Long rgb(vb::Long r, vb::Long g, vb::Long b) { return r + g * 256 + b * 65536; }

// A swatch colour from a picture: -1 (outside the picture) is no colour.
bool validColour(vb::Long c) { return c >= 0 && c <= 0xFFFFFF; }

// The swap's steps repaint the frame at once and hold the interface for a moment.
void pause(QWidget* frame, unsigned long ms)
{
    // repaint() draws before it returns; a queued update() could not run while msleep blocks this
    // thread.
    frame->repaint();
    QThread::msleep(ms);
}

constexpr int kMaxSwatches = 15; // sysFound holds black and 15 colours

} // namespace

void Main::connectColourPanel()
{
    clr1->onClick = [this] { clr1_Click(); };
    clr2->onClick = [this] { clr2_Click(); };
    for (forms::PictureBox* box : {PicSelColor, SysClr}) {
        auto pick = [this, box](int b, int, float x, float y) { pickColour(*box, b, x, y); };
        box->onMouseDown = pick;
        box->onMouseMove = pick;
    }
    men->onMouseUp = [this](int b, int s, float x, float y) { men_MouseUp(b, s, x, y); };
}

void Main::clr1_Click()
{
    clr1->setBackColor(static_cast<uint32_t>(CommonDialog::ShowColor(vb::Long(clr1->BackColor()), 2, this)));
    iWidth_Paint();
    PrintColorsVal(vb::Long(clr1->BackColor()));
}

void Main::clr2_Click()
{
    clr2->setBackColor(static_cast<uint32_t>(CommonDialog::ShowColor(vb::Long(clr2->BackColor()), 2, this)));
    iWidth_Paint();
}

void Main::pickColour(forms::PictureBox& box, int Button, float X, float Y)
{
    vb::ResumeNext next;
    vb::Long c = -1;
    // If Point fails, c stays -1 and the range test below drops it.
    next([&] { c = box.Point(X, Y); });
    // Outside the picture (the pointer is held during a drag) there is no colour to take.
    if (!validColour(c)) return;
    // Button values add up: 1 sets the first swatch, 2 the second, 1 + 2 = 3 both. With 0, no
    // button held, nothing changes.
    switch (Button) {
    case 1: next([&] { clr1->setBackColor(uint32_t(c)); }); break;
    case 2: next([&] { clr2->setBackColor(uint32_t(c)); }); break;
    case 3:
        next([&] { clr1->setBackColor(uint32_t(c)); });
        next([&] { clr2->setBackColor(uint32_t(c)); });
        break;
    default: break;
    }
}

void Main::PrintColorsVal(vb::Long colour)
{
    // Skips the redraw while the colour stays the same, and refuses negatives, whose remainders
    // would not be channel values.
    if (colour == lastShownColor || colour < 0) return;
    vb::ResumeNext next;
    lastShownColor = colour;
    // Undoes the packing: 33023 % 256 = 255, 33023 / 256 = 128, 33023 / 65536 = 0.
    shownR = vb::Integer(colour % 256);
    shownG = vb::Integer((colour / 256) % 256);
    shownB = vb::Integer(colour / 65536);
    next([&] { prntClr->setForeColor(uint32_t(rgb(shownR, 0, 0))); });
    next([&] { prntClr->Cls(); });
    next([&] { prntClr->Print(QString::number(shownR)); });
    next([&] { prntClr->setForeColor(uint32_t(rgb(0, shownG, 0))); });
    next([&] { prntClr->Print(QString::number(shownG)); });
    next([&] { prntClr->setForeColor(uint32_t(rgb(0, 0, shownB))); });
    next([&] { prntClr->Print(QString::number(shownB)); });
}

// Fills the box row by row with cells of 20 by 20, one new colour per cell, until NextSysColor
// answers -1. Slots start at 1, so entry 0 of sysFound keeps its initial 0 and black gets no cell.
void Main::drawSysSwatches()
{
    vb::ResumeNext next;
    swatchSlot = 0;
    next([&] { SysClr->setBackColor(0); });
    const int w = next.value([&] { return static_cast<int>(SysClr->Width()); }, 0);
    const int h = next.value([&] { return static_cast<int>(SysClr->Height()); }, 0);
    bool done = false;
    for (int y = 0; y <= h && !done; y += 20) {
        for (int x = 0; x <= w - 20; x += 20) {
            ++swatchSlot;
            const vb::Long c = NextSysColor(swatchSlot);
            if (c == -1) {
                done = true;
                break;
            }
            next([&] { SysClr->Line(x, y, x + 20, y + 20, c, true, true); });
        }
    }
    // Rounds up to whole rows of three swatches: 7 colours give (7 + 2) / 3 = 3 rows, a height of
    // 60.
    next([&] { SysClr->setHeight(((sysFoundCount + 2) / 3) * 20); });
    next([&] { PrintColorsVal(vb::Long(clr1->BackColor())); });
    next([&] {
        const QImage& krest = cursorImages[int(document::CursorImage::krest)];
        SysClr->setMouseIcon(krest);
        SysClr->setMousePointer(forms::vbCustom);
    });
}

// For slots from 1 up, the search resumes at the member sysColorIndex, so successive calls walk
// the system colours once and skip those already found. The answer is -1 after index 255 or when
// the table is full.
vb::Long Main::NextSysColor(vb::Long slot)
{
    if (slot == 0) {
        sysFound[0] = vb::Long(GetSysColor(int(sysColorIndex)));
        sysFoundCount = 1;
        return sysFound[0];
    }
    while (sysColorIndex <= 255) {
        const vb::Long s = vb::Long(GetSysColor(int(sysColorIndex)));
        bool used = false;
        // The bound is <= because entry 0 is not counted: after two swatches, entries 0, 1 and 2
        // are in use.
        for (int i = 0; i <= sysFoundCount && i < int(sysFound.size()); ++i)
            if (sysFound[size_t(i)] == s) used = true;
        if (used) {
            ++sysColorIndex;
            continue;
        }
        // sysFound holds 15 swatches: a larger grid gets no more.
        if (sysFoundCount >= kMaxSwatches || slot < 1 || slot > kMaxSwatches) return -1;
        sysFound[size_t(slot)] = s;
        ++sysColorIndex;
        ++sysFoundCount;
        return s;
    }
    return -1;
}

vb::Long Main::getClr(HDC hdc, vb::Integer x, vb::Integer y)
{
    try {
        const COLORREF px = GetPixel(hdc, x, y);
        // A failed read becomes -1, which splits into -1, 0 and 0, so the result is near black.
        const vb::Long v = px == CLR_INVALID ? -1 : vb::Long(px);
        const vb::Long r = v % 256, g = (v / 256) % 256, b = v / 65536;
        // One offset, from -4 to just under 4, serves all three channels, so the pixel mainly gets
        // lighter or darker. With d = 2.5, 100 becomes 102.5 and rounds to the even 102; 254 is
        // clamped to 255.
        const float d = vb::Rnd() * 8.0f - 4.0f;
        auto channel = [d](vb::Long c) {
            return std::clamp(vb::Long(vb::roundHalfEven(double(float(c) + d))), vb::Long(0), vb::Long(255));
        };
        return rgb(channel(r), channel(g), channel(b));
    } catch (const vb::RuntimeError& e) {
        forms::MsgBox(e.description());
    } catch (const std::exception& e) {
        forms::MsgBox(QString::fromUtf8(e.what()));
    }
    return 0;
}

// Swaps the colours with a short animation: the boxes move by opposite offsets, exchange colours
// at the far point and return. The steps must cancel out, 3 * 30 + 30 + 15 = 135 out and 45 + 90 =
// 135 back, or the boxes would shift with each swap.
void Main::men_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
    auto step = [this](double d) {
        clr1->Move(clr1->Left() + d, clr1->Top() + d);
        clr2->Move(clr2->Left() - d, clr2->Top() - d);
    };
    // Saved first, because clr2 is overwritten before clr1 takes its colour.
    const uint32_t second = clr2->BackColor();
    for (int i = 0; i < 3; ++i) {
        step(30);
        pause(cveta, 40);
    }
    step(30);
    pause(cveta, 25);
    step(15);
    pause(cveta, 15);
    clr2->setBackColor(clr1->BackColor());
    clr1->setBackColor(second);
    step(-45);
    pause(cveta, 40);
    step(-90);
}
