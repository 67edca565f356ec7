#pragma once
// The common dialogs of the program (colour, open, save, font) with its conventions: the
// caller's cancel value, one filter index shared by the open and save dialogs, custom colours
// made from the system colours, the font state kept between calls; and the helpers on paths
// ("/" paths: the short form of a path is the path itself).
#include "platform/dialogs/CommonDialogs.h"
#include "platform/runtime/VbTypes.h"

#include <QString>

#include <array>
#include <cstdint>

class QWidget;

namespace CommonDialog {

// The 1-based file-type filter the open and save dialogs start on; a dialog closed with OK
// stores the filter left selected. 0 at start (the first filter).
extern vb::Integer FilterIndex;

// The last font chosen in the font dialog (written only on OK).
struct FontRecord {
    bool Italic = false;
    bool Underline = false;
    bool Strikethru = false;
    QString Name;
    vb::Long Size = 0;
    bool Bold = false;
    vb::Long Color = 0;
    vb::Long Charset = 0;
};
extern FontRecord FontResult;

// What the font dialog reads from and writes to: an object with a Font and a ForeColor.
class FontTarget {
public:
    virtual ~FontTarget() = default;
    virtual dialogs::FontSpec font() const = 0;   // colour = the ForeColor
    virtual void setFont(const dialogs::FontSpec& f) = 0;
};

// A widget as a font target: its font, its text colour (the foreground role of its palette)
// and the character set it carries (forms::fontCharset).
class WidgetFontTarget final : public FontTarget {
public:
    explicit WidgetFontTarget(QWidget* w) : w_(w) {}
    dialogs::FontSpec font() const override;
    void setFont(const dialogs::FontSpec& f) override;

private:
    QWidget* w_;
};

// The colour dialog; returns the chosen colour, or `initial` on cancel or failure.
vb::Long ShowColor(vb::Long initial, vb::Long flags, QWidget* owner);

// The open and save dialogs; return the chosen path, or `cancelValue` exactly.
QString ShowOpen(const QString& cancelValue, const QString& filter, const QString& folder,
                 const QString& title, vb::Long flags, QWidget* owner);
QString ShowSave(const QString& cancelValue, const QString& filter, const QString& folder,
                 const QString& title, vb::Long flags, QWidget* owner);

// The font dialog, starting from the target's font (or the remembered font when target is
// null); True when a font was chosen and applied.
bool ShowFont(QWidget* owner, FontTarget* target, vb::Long flags);

// Path helpers on "/" paths.
QString GetShortName(const QString& path, const QString& defaultValue); // the path when it exists
QString GetTitle(const QString& path, const QString& defaultValue);     // the last component
QString GetExt(const QString& path);    // after the last ".", lower case; "\|\" when none
QString GetFolder(const QString& path, const QString& defaultValue);    // up to the last "/"

// The marker GetExt returns for a path without a dot.
inline const QString kNoExt = QStringLiteral("\\|\\");

// The 16 custom colours ShowColor gives its dialog (exposed for tests).
std::array<std::uint32_t, 16> customColors();

// Forgets the font state and the two results (for tests).
void resetState();

} // namespace CommonDialog
