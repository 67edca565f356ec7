#pragma once
// frmFulScr: the full-screen view. The active document's picture, as the user sees it, alone
// on a borderless window over the whole virtual screen, on the secondary colour. A picture
// larger than the screen is dragged with the left button; almost any key or button closes the
// view: the 5 ms timer `Timer1` reads the state of every key, and only no key, the left
// button alone or F4 alone keep it open.
//
// A key or button pressed and released between two ticks (a tap shorter than a tick) counts
// too: the view's own key and button presses are kept until the next tick, as the "pressed
// since the last query" bit of the key states.
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <set>

namespace document {
class DocumentHost;
}

// The copy of the picture: one image, shown as it is.
class FullScreenPicture : public QWidget {
public:
    explicit FullScreenPicture(QWidget* parent = nullptr) : QWidget(parent) {}
    QImage picture;
    std::function<void(int button, int shift, float x, float y)> onMouseDown, onMouseMove, onMouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
};

class frmFulScr : public forms::Form {
public:
    explicit frmFulScr(document::DocumentHost& host, QWidget* parent = nullptr);
    ~frmFulScr() override;

    FullScreenPicture* pic();
    forms::Timer Timer1{5, false};

    int dragX = -10, dragY = 0;
    int offX = 0, offY = 0;

    // The chord of this tick ("+27", "+1+27"; empty when nothing is pressed).
    QString chord();
    void Timer1_Timer();
    void pic_MouseDown(int Button, int Shift, float X, float Y);
    void pic_MouseMove(int Button, int Shift, float X, float Y);
    void pic_MouseUp(int Button, int Shift, float X, float Y);

protected:
    void InitializeComponent() override;
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;

private:
    void latch(int vk) { latched_.insert(vk); }
    bool larger() const;
    int innerW() const;
    int innerH() const;
    document::DocumentHost& host_;
    QPointer<FullScreenPicture> pic_;
    std::set<int> latched_;
};
