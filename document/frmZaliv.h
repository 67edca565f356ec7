#pragma once
// frmZaliv: the modal dialog of the gradient fill. The user picks the fill colour from a strip
// of seven colours (a press with any button), the direction, the end the colour starts at and,
// optionally, how strongly the old picture shows through. OK writes the choice into
// GradParams and sets `ignoreMouse` on the document the dialog was opened on (pointer moves
// over its picture draw nothing until its next press); Cancel and the close box leave
// GradParams.Top at -10 from the load.
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollBar;
namespace controls {
class TarvelinBtn;
class picLogo;
} // namespace controls
namespace forms {
class PictureBox;
}

namespace document {

class frmRis;

class frmZaliv : public forms::Form {
public:
    explicit frmZaliv(QWidget* parent = nullptr);
    ~frmZaliv() override;

    // The controls, for tests.
    QGroupBox* Frame1();
    QGroupBox* Frame2();
    QGroupBox* Frame3();
    forms::PictureBox* SelClr();
    forms::PictureBox* clr();
    QRadioButton* Option1();
    QRadioButton* Option2();
    QRadioButton* Option5();
    QRadioButton* Option6();
    QCheckBox* Check1();
    QScrollBar* stepenProz();
    QLabel* lblInf();
    QLabel* lblVid();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();
    controls::picLogo* picLogo1();

    // The document taken at load (the one `curPic` belonged to).
    frmRis* targetDocument() const { return document_; }

protected:
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    // Enter is OK (while OK can be pressed), Escape is Cancel.
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Activate() override;

private:
    struct Ui;
    void mkFace();
    void SelClr_MouseDown(float X, float Y);
    void Option5_Click();
    void Option6_Click();
    void Check1_Click();
    void stepenProz_Change();
    void btnOK_Click();
    void btnCancel_Click();

    std::unique_ptr<Ui> ui_;
    vb::Long section_ = 0;
    QPointer<frmRis> document_;
};

} // namespace document
