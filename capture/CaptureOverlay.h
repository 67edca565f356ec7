#pragma once
// The frame the three capture overlays share (the region FrmReg, the window or element
// frmWinPhoto and the free-form region FrmFreeReg): a window over every monitor that shows a
// frozen picture of the screen, the help panel `Helpa` that moves out of the pointer's way, the
// 15 ms timer `Timer1` with the magnifier `EKRAN`, the common keys, and the common steps of
// taking the shot and of closing.
//
// The window is not managed by a window manager (those hold a full-screen window to one
// monitor, may keep panels above it and may refuse it focus): it lies at (0, 0) of the root,
// sized to the root, so window, screen and root coordinates are the same. It never has the
// focus, so it holds grabs of the keyboard and the pointer while it is open; when they cannot
// be had within about a second (another program holds them) it closes with a message. On every
// tick it checks that it still lies on top with both grabs, and raises itself and grabs again
// when not.
//
// Each opening holds a screen context of its own from Load to Unload. Grabs, the timer and
// the context are let go on every path: cancel, shot, the main window's unload, an error in a
// handler (released and closed first, reported after, so that the message is not hidden under
// the overlay), hiding and destruction.
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/VbTypes.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>

namespace capture {

class CaptureHost;
class Captures;

// A label of the help panel: its Caption as the program sets it (a CR LF is a line break),
// windowless, wrapping at its width as the runtime's labels do.
class OverlayLabel : public QLabel {
public:
    explicit OverlayLabel(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw, bool border = false);
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);

private:
    QString caption_;
};

class CaptureOverlay : public forms::Form {
public:
    // `name` is the window's name, also its language section ("FrmReg", "frmWinPhoto",
    // "FrmFreeReg").
    CaptureOverlay(CaptureHost& host, Captures& captures, const QString& name);
    ~CaptureOverlay() override;

    // The modeless Show of the capture commands: the first opens (Load, the frozen picture,
    // the grabs); a Show while open only shows it again.
    void showOverlay();

    // ---- controls of the help panel ------------------------------------------------------
    forms::PictureBox& Helpa();
    forms::PictureBox* EKRAN() { touch(); return EKRAN_; } // null in the window overlay
    OverlayLabel& polog();
    OverlayLabel* Label(int n); // Label1 .. Label4 (null where the overlay has none)
    forms::Timer Timer1{1, false};

    // ---- fields ----------------------------------------------------------------------------
    POINT cursorPos{0, 0};
    POINT lastCursor{0, 0};
    vb::Long langSection = 0;
    vb::Integer zoomFactor = 0;
    vb::Integer pulse = 0;
    bool pulseUp = false;
    bool refreshPending = false;

    virtual void mkFace() = 0;
    virtual void redrRAMKA() = 0;

    // Whether the overlay holds both grabs now.
    bool holdsInput() const { return keyboardHeld_ && pointerHeld_; }
    // The grabs are tried for about a second: this many ticks.
    static constexpr int kGrabTicks = 1000 / forms::kTimerResolutionMs + 1;

    // The tick of Timer1 (public for tests that drive it by hand).
    void Timer1_Timer();

protected:
    // ---- what each overlay adds to the frame -----------------------------------------------
    // Builds its labels, its magnifier and its own pictures inside Helpa (which is made).
    virtual void buildPanel() = 0;
    // The help panel's size in twips.
    virtual QSize panelSize() const = 0;
    // Step A of the opening: the language's font and the texts.
    virtual void openTexts();
    // Step E: the start values of the opening (and, for the window overlay, the sampling of the
    // windows under the hidden overlay).
    virtual void startValues() = 0;
    // The pointer picture of the overlay (step G).
    virtual QImage pointerPicture() = 0;
    // Timer1 step 6: the position text.
    virtual void positionText() = 0;
    // Timer1 step 8.2, after the panel jumped: draws the choice again.
    virtual void redrawAfterJump() = 0;
    // The window's events of each overlay (the frame guards them, see guard below).
    virtual void onKeyDown(int KeyCode, int Shift) = 0;
    virtual void onMouseDown(int Button, int Shift, float X, float Y) = 0;
    virtual void onMouseMove(int Button, int Shift, float X, float Y) = 0;
    virtual void onMouseUp(int Button, int Shift, float X, float Y) = 0;
    virtual void onPaint() = 0;

    // ---- the common steps ------------------------------------------------------------------
    // Runs a handler; an error first releases everything and unloads, then goes on to be
    // reported.
    template <class F> void guard(F&& f)
    {
        try {
            f();
        } catch (...) {
            abandon();
            throw;
        }
    }
    // The key of the event being handled counts as down (a press can be up again by the time
    // it is delivered); other keys by their live state.
    bool keyIsDown(int vk);
    // Cancels: unloads, nothing else.
    void cancel();
    // The magnifier, 1695 x 1695 twips at this place of Helpa (twips), with the default border.
    forms::PictureBox* makeMagnifier(int leftTw, int topTw);
    // The inner size in pixels.
    int innerWidth() { return static_cast<int>(ScaleWidth() + 0.5); }
    int innerHeight() { return static_cast<int>(ScaleHeight() + 0.5); }
    // Four strips 4 pixels wide around the frame (l, t, r, b) are invalidated: Paint draws the
    // current frame over the frozen picture there.
    void invalidateFrame(int l, int t, int r, int b);

    // The shot's common steps: the capture sound; Helpa hidden and the drawing cleared, so the
    // window shows only the frozen picture; tempPic sized (Height first) and emptied; ...
    void playShotSound();
    void clearForShot();
    forms::PictureBox& sizeTempPic(int widthPx, int heightPx);
    // ... the copy by the overlay, then the new document, Helpa shown again, and Unload.
    void finishShot();

    CaptureHost& host_;
    Captures& captures_;
    // Made by buildPanel (EKRAN only in the region overlays).
    QPointer<forms::PictureBox> EKRAN_;
    QPointer<OverlayLabel> polog_;
    QPointer<OverlayLabel> Label_[5];

    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_Paint() final;
    void Form_KeyDown(int& KeyCode, int Shift) final;
    void Form_MouseDown(int Button, int Shift, float X, float Y) final;
    void Form_MouseMove(int Button, int Shift, float X, float Y) final;
    void Form_MouseUp(int Button, int Shift, float X, float Y) final;
    void hideEvent(QHideEvent* e) override;
    void InitializeComponent() override;

private:
    void magnifier();
    void drawPulse();
    void panelJump();
    void keepInFront();
    void tryGrab();
    void releaseInput();
    void abandon();
    void grabFailed();
    QPoint panelPlace(bool bottomRight);

    QString name_;
    QPointer<forms::PictureBox> Helpa_;
    HWND screenWnd_ = 0;
    HDC screenDC_ = nullptr;
    bool keyboardHeld_ = false, pointerHeld_ = false;
    int grabTicks_ = 0;
    int eventKey_ = 0; // the virtual key of the key event in hand
    unsigned long long keysSince_ = 0; // the window system's time when the keyboard became ours
};

} // namespace capture
