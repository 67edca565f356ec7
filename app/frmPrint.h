#pragma once
// frmPrint: the print dialog. Prints the whole picture in `curPic` on the default printer at a
// chosen size in printer dots (by default one picture pixel a dot), with an optional
// proportional link of width and height, in portrait or landscape, in 1 to 300 copies. The
// dialog stays open after printing.
//
// Without a printer the dialog still opens with the picture's size; the printable-size label
// shows its words alone, and Print reports the failure. A width or height below 1 is refused
// before anything is sent.
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
namespace controls {
class TarvelinBtn;
class TextScr;
} // namespace controls
namespace forms {
class PictureBox;
}

class frmPrint : public forms::Form {
public:
    explicit frmPrint(QWidget* parent = nullptr);
    ~frmPrint() override;

    void mkFace();

    // Handlers, as the controls raise them.
    void opcPortr_Click();
    void opcPeiz_Click();
    void pW_onChange(QString& Text);
    void pH_onChange(QString& Text);
    void Copies_onChange(QString& Text);
    void btnPrint_Click();
    void btnExit_Click();

    // The controls.
    QGroupBox* Frame1();
    QGroupBox* Frame2();
    QLabel* Label1();
    QLabel* Label2();
    QLabel* Label3();
    controls::TextScr* pW();
    controls::TextScr* pH();
    controls::TextScr* Copies();
    QCheckBox* chkProp();
    QRadioButton* opcPortr();
    QRadioButton* opcPeiz();
    forms::PictureBox* PicSampl();
    QLabel* lblSize();
    controls::TarvelinBtn* btnPrint();
    controls::TarvelinBtn* btnExit();

    double aspect = 1.0;
    vb::Long langSection = 0;

protected:
    void InitializeComponent() override;
    void Form_Load() override;

private:
    struct Ui;
    std::unique_ptr<Ui> ui_;
    QPointer<forms::PictureBox> picture_; // curPic as the dialog opened
};
