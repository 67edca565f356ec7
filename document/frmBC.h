#pragma once
// frmBC: the modal brightness and contrast dialog. It works on `curPic` as it is when the
// dialog loads (the picture of a document, or its floating selection) and on the document
// that box belongs to, whatever window becomes active while the dialog is up. Two scroll bars
// set the contrast factor (0.2 to 5) and the brightness offset (-255 to 255); the preview
// shows the mapping of the target's top-left part that fits the preview box, after every
// change and every step of a dragged thumb. OK maps the whole target (one checkpoint, and on
// the document's picture a snapshot); Cancel and the close box change nothing.
#include "document/cBrightnessContrast.h"
#include "imaging/cDIBSection.h"
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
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

class frmBC : public forms::Form {
public:
    explicit frmBC(QWidget* parent = nullptr);
    ~frmBC() override;

    // The controls, for tests.
    QScrollBar* hscContrast();
    QScrollBar* hscBrightness();
    QLabel* lblContrastAmount();
    QLabel* lblBrightnessAmount();
    forms::PictureBox* Pic();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();
    controls::TarvelinBtn* BtnDefault();
    controls::picLogo* picLogo1();

    // The target and its document, as taken at load.
    forms::PictureBox* target() const { return target_; }
    frmRis* targetDocument() const { return document_; }

    // The mapping of the last RefreshPreview and its two buffers (nothing while unloaded).
    const cBrightnessContrast& adjuster() const { return m_cBC; }
    const cDIBSection* sourceBuffer() const { return src_.get(); }
    const cDIBSection* resultBuffer() const { return dst_.get(); }

    // A seam for tests: asked before each buffer is made (width, height); true makes that buffer
    // fail as one that cannot be had does. Empty: none fails.
    static void setBufferFault(std::function<bool(vb::Long width, vb::Long height)> fault);

protected:
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;

private:
    struct Ui;
    void mkFace();
    double GetContrast();
    vb::Long GetBrightness();
    void RefreshPreview();
    void Pic_Paint();
    void BtnDefault_Click();
    void btnOK_Click();
    void btnCancel_Click();
    // Both buffers of a picture: the source a copy of it, the result of the source's size.
    // False (and neither kept) when one cannot be made.
    bool makeBuffers(const gdi::PicturePtr& picture);
    void releaseBuffers();

    std::unique_ptr<Ui> ui_;
    std::unique_ptr<cDIBSection> src_, dst_;
    cBrightnessContrast m_cBC;
    vb::Long section_ = 0;
    QPointer<forms::PictureBox> target_;
    QPointer<frmRis> document_;
};

} // namespace document
