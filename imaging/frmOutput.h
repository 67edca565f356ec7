#pragma once
// frmOutput: the modal save-options dialog of JPEG, GIF, PNG and TGA files. It shows the
// options of the format `saveExt` (filled from the settings of the last save), writes the
// file at the path in `strTmp` itself and leaves "OK!" (written) or "\-*-/" (cancelled,
// closed or failed, after its own failure message) in `strTmp`. It reads `curPic`.
#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "platform/forms/Form.h"
#include "platform/runtime/RuntimeError.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;
namespace controls {
class TarvelinBtn;
class picLogo;
} // namespace controls
namespace forms {
class PictureBox;
}

class frmOutput : public forms::Form {
public:
    explicit frmOutput(QWidget* parent = nullptr);
    ~frmOutput() override;

    // Releases the 32-bit copy, the 8-bit result and the palette.
    void FreeAll();
    // g_oDIBXor = the 8-bit reduction of g_oDIB32 with g_oPal8bpp, by the palette kind and
    // method set last in mDither8bpp.
    void DitherTo8bpp();
    // The texts of the language section "frmOutput".
    void mkFace();

    // The controls, for tests and the owner.
    QRadioButton* optPalette(int i);
    QRadioButton* optDitherMethod(int i);
    QRadioButton* clr(int i); // 1 to 6
    QCheckBox* chkTransparent();
    QLineEdit* ind();
    QPlainTextEdit* txtComment();
    QScrollBar* svbQ();
    QLabel* lblOtn();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();
    QWidget* frameOf(const QString& ext); // "gif", "jpg", "tga", "png"
    bool saving() const { return saving_; }
    // The run-time error that ended the load step (a stored option that is no number, a JPEG
    // quality outside 0 to 100), or null. The dialog has closed itself with "\\-*-/".
    const vb::RuntimeError* loadError() const { return loadError_.get(); }

    cDib g_oDIB32;
    cDib g_oDIBXor;
    cPal8bpp g_oPal8bpp;
    vb::Byte g_TransparentIdx = 0;

protected:
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    void Form_Paint() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Ui;
    void btnOK_Click();
    void btnCancel_Click();
    void SaveOptions();
    bool reduceTo8bpp(); // false: the failure path ran
    void failure();
    void closeDialog();
    void updateQuality();
    void loadOptions();
    void layoutTransparency();

    std::unique_ptr<Ui> ui_;
    // The children this dialog filters, as bare objects: their last events come while they
    // are destroyed, when they are no longer of their own class, so the filter compares the
    // watched object with these and never casts it.
    const QObject* indFiltered_ = nullptr;
    const QObject* commentFiltered_ = nullptr;
    vb::Long section_ = 0;
    bool saving_ = false;
    bool closing_ = false;
    std::unique_ptr<vb::RuntimeError> loadError_;
};

namespace frmOutputDialog {
// Shows the dialog modally for `saveExt`, `strTmp` and `curPic` and returns when it is closed;
// the result is in `strTmp`. An error of the load step is raised again here, for the caller's
// error handler. This is the save-options dialog of API::SavePic:
// API::setSaveOptionsDialog(&frmOutputDialog::ShowModal).
void ShowModal();
} // namespace frmOutputDialog
