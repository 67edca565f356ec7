#pragma once
// frmScale: the modal dialog in which the user picks a percentage (1 to 200) for stretching
// the picture (`tip` 0) or for its canvas size (`tip` 1). It works on `curPic` as it is at
// Run and shows the new size in pixels and a live preview: the picture stretched to the
// percentage, or the new canvas in the secondary colour with a thumbnail of the old picture at
// its top left. A percentage that gives a side below one pixel greys OK and shows a blinking
// error. OK leaves the percentage in ScaleResult, Cancel and the close box -10.
//
// The caller sets `tip`, sizes the preview (SizePic), calls Run, then shows the dialog modally.
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <memory>

class QLabel;
class QScrollBar;
namespace controls {
class TarvelinBtn;
class picLogo;
} // namespace controls
namespace forms {
class PictureBox;
class Timer;
} // namespace forms

namespace document {

class frmRis;

class frmScale : public forms::Form {
public:
    explicit frmScale(QWidget* parent = nullptr);
    ~frmScale() override;

    // 0: stretch, 1: canvas size.
    vb::Integer tip = 0;

    // Sizes the preview box `Pic` (twips, as the main window computes it: ScalePicWidth and
    // ScalePicHeight), keeping at least one pixel inside its border each way.
    void SizePic(double width, double height);

    // Prepares the dialog for the current tip on `curPic`: ScaleResult -10, the captions, the
    // thumbnail (canvas size), the place in the middle of the virtual screen, the first preview,
    // and the error label's blinking.
    void Run();

    // The controls, for tests.
    QScrollBar* Ch();
    QLabel* rez();
    QLabel* NewSize();
    QLabel* ErrSize();
    forms::PictureBox* Pic();
    forms::PictureBox* tmp();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();
    controls::picLogo* picLogo1();
    forms::Timer* Timer1();

    // The target and its document, as taken at Run.
    forms::PictureBox* target() const { return target_; }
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
    void centre();
    void Ch_Change();
    void stretchPreview(int percent);
    void canvasPreview(int percent);
    void Timer1_Timer();
    void btnOK_Click();
    void btnCancel_Click();

    std::unique_ptr<Ui> ui_;
    vb::Long section_ = 0;
    QPointer<forms::PictureBox> target_;
    QPointer<frmRis> document_;
    vb::Long W_ = 0, H_ = 0; // the target's size at Run
    int errTag_ = 4;         // the error label's blink counter
};

} // namespace document
