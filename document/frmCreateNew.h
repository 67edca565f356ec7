#pragma once
// frmCreateNew: the modal dialog that asks for a width and a height in pixels, for two
// commands chosen by NewIndex:
// - New image (NewIndex >= 0): OK makes a blank document of that size in the secondary colour
//   in the slot docs(NewIndex) (or, when something else took that slot meanwhile, in a new
//   slot at the top), not modified, with nothing to undo.
// - Set size (NewIndex = -1): OK stretches `curPic` as it was when the dialog loaded to that
//   size (chkScale ticked) or gives it that canvas size, through the members of the document
//   that picture belongs to; a document closed meanwhile gets nothing.
// OK keeps the texts as typed in the settings "cX" and "cY". Sizes that are not whole numbers
// of at least 1, or that the drawing layer cannot hold, show texts 5 and 6; the dialog stays
// open with the texts and nothing is written. The dialog opens centred on the pointer, whole on
// the virtual screen.
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QPoint>
#include <QPointer>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
namespace controls {
class TarvelinBtn;
}
namespace forms {
class PictureBox;
}

namespace document {

class frmRis;

class frmCreateNew : public forms::Form {
public:
    explicit frmCreateNew(QWidget* parent = nullptr);
    ~frmCreateNew() override;

    // The controls, for tests.
    QLineEdit* cX();
    QLineEdit* cY();
    QCheckBox* chkScale();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();

    // Set size: the target and its document, as taken at load.
    forms::PictureBox* target() const { return target_; }
    frmRis* targetDocument() const { return document_; }
    // New image: the document OK made (null before, or when it made none).
    frmRis* created() const { return created_; }

protected:
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    // Enter is OK (while OK can be pressed), Escape is Cancel.
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Paint() override;

private:
    struct Ui;
    void placeOnPointer();
    void btnOK_Click();
    void btnCancel_Click();
    // The two sizes as whole numbers, when both are numbers, at least 1 and of a picture the
    // drawing layer can hold.
    bool readSizes(vb::Long& width, vb::Long& height);
    void refuse();
    void createDocument(vb::Long width, vb::Long height);

    std::unique_ptr<Ui> ui_;
    vb::Long section_ = 0;
    bool setSize_ = false;
    QPoint pointer_;
    QPointer<forms::PictureBox> target_;
    QPointer<frmRis> document_;
    QPointer<frmRis> created_;
};

} // namespace document
