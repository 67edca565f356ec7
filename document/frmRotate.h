#pragma once
// frmRotate: the modal rotation dialog. The user picks a turn by 90 degrees (clockwise, or
// counter-clockwise with `chkObr`), by 180 degrees, or by another whole angle typed into the
// spin edit `ProizvR` (0..359, negated with `chkObr`), and smoothing with `chkAntiAlias`. OK
// writes the choice into RotParams; Cancel, the close box and any other way out leave
// RotParams.AntiAlias at the cancel value. Every way out writes the settings "AntiAlias" and
// "Gradusov". OK stays greyed until one of the three turns is chosen.
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QString>
#include <memory>

class QCheckBox;
class QRadioButton;
namespace controls {
class TarvelinBtn;
class TextScr;
} // namespace controls

namespace document {

class frmRotate : public forms::Form {
public:
    explicit frmRotate(QWidget* parent = nullptr);
    ~frmRotate() override;

    // The controls, for tests.
    QRadioButton* optR(int index);
    controls::TextScr* ProizvR();
    QCheckBox* chkObr();
    QCheckBox* chkAntiAlias();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();

    // The stored settings as the dialog reads them: "AntiAlias" other than "0" or "1" is 1;
    // "Gradusov" that is not a number is "45", a number is made whole and held to 0..359.
    static vb::Integer storedAntiAlias(const QString& stored);
    static QString storedAngle(const QString& stored);
    // The spin edit's change rule: below 0 becomes "0", above 359 becomes "359".
    static void clampAngle(QString& text);

protected:
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    struct Ui;
    void mkFace();
    void optR_Click(int index);
    void btnOK_Click();
    void btnCancel_Click();
    int chosen() const; // the option that is on, or -1

    std::unique_ptr<Ui> ui_;
    vb::Long section_ = 0;
    bool confirmed_ = false; // OK wrote RotParams for this showing
};

} // namespace document
