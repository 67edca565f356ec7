#pragma once
// frmAbout: the about box. A small borderless window over a background picture, above all
// other windows, with the program's version, its maker, the mail address and the web site as
// a text that creeps upwards in a framed box (1 pixel every 200 ms) and starts again once it
// has passed. A click on the text moves it back 15 pixels; the left button drags the window;
// releasing Esc or Enter closes it.
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <QString>

namespace forms {
class PictureBox;
}

class frmAbout : public forms::Form {
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    forms::PictureBox* pic();
    forms::Timer Timer1{200, true};

    void Timer1_Timer();
    void pic_Click();

    vb::Long langSection = 0;
    QString text;
    vb::Integer offset = -5;
    vb::Long limit = 0;
    vb::Long dragX = 0, dragY = 0;

protected:
    void InitializeComponent() override;
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyUp(int& KeyCode, int Shift) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;

private:
    QPointer<forms::PictureBox> pic_;
};
