#pragma once
// The font dialog: family, size, bold, italic, underline, strikeout, colour and character
// set. Qt's own font dialog has neither a text colour nor a character set, so this one is
// ours. Its parts carry object names ("family", "size", "bold", "italic", "underline",
// "strikeout", "colour", "charset", "sample") for the tests that drive it.
#include "platform/dialogs/CommonDialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QSpinBox;

namespace dialogs {

class FontDialog : public QDialog {
    Q_OBJECT
public:
    // effects: show underline, strikeout and colour (CF_EFFECTS).
    FontDialog(const FontSpec& start, bool effects, QWidget* owner = nullptr);

    FontSpec font() const;

    // The character sets the dialog offers, by number, with their names.
    static const QList<QPair<int, QString>>& charsets();
    // The sixteen colours of the colour list.
    static const std::array<std::uint32_t, 16>& colours();

private:
    void updateSample();

    QFontComboBox* family_;
    QSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* strikeout_;
    QComboBox* colour_;
    QComboBox* charset_;
    QLabel* sample_;
};

} // namespace dialogs
