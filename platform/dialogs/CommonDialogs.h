#pragma once
// The open, save, colour and font dialogs, on Qt. Callers speak the conventions of the
// program's logic: file-type filters as "description|pattern;pattern|..." texts, a 1-based
// filter index in and out, colours as 32-bit Windows colour values (red in the low byte), a
// font's character set as a number beside the font. Tests replace the dialogs with handlers
// that record each request and answer it (tests/support/FakeDialogs.h).
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace dialogs {

// Flags the callers pass, by their customary values.
enum : int {
    OFN_HIDEREADONLY = 0x4,
    OFN_FILEMUSTEXIST = 0x1000,
    CC_RGBINIT = 0x1,
    CC_FULLOPEN = 0x2,
    CF_SCREENFONTS = 0x1,
    CF_INITTOLOGFONTSTRUCT = 0x40,
    CF_EFFECTS = 0x100,
};

// ---- open and save --------------------------------------------------------------------

struct FileRequest {
    bool save = false;     // a save dialog, else an open dialog
    QString filter;        // "desc|*.a;*.b|desc|*.*|", the final "|" optional
    int filterIndex = 0;   // 1-based; 0 or out of range starts on the first filter
    QString folder;        // the folder the dialog starts in
    QString title;
    int flags = 0;
    QWidget* owner = nullptr;
};

struct FileAnswer {
    bool ok = false;       // false: cancelled or failed
    QString path;
    int filterIndex = 0;   // 1-based, the filter left selected (only when ok)
};

// One filter of a filter text: its description and its patterns as written ("*.bmp", "*.*").
struct FileFilter {
    QString description;
    QStringList patterns;
};

// Splits a filter text into its pairs. Empty entries at the end (the terminator) are dropped;
// a description without a pattern is dropped too.
QList<FileFilter> parseFilter(const QString& filter);

// The Qt name filter of one pair: "desc (*.bmp *.jpg)"; "*.*" becomes "*", since on this
// system a name need not have a dot.
QString qtNameFilter(const FileFilter& f);

// Shows the dialog (or asks the installed handler). Never asks whether to overwrite a file.
FileAnswer fileDialog(const FileRequest& request);

// ---- colour -----------------------------------------------------------------------------

struct ColorRequest {
    std::uint32_t initial = 0;             // Windows colour value
    int flags = 0;
    std::array<std::uint32_t, 16> custom{}; // the custom colours the dialog shows
    QWidget* owner = nullptr;
};

struct ColorAnswer {
    bool ok = false;
    std::uint32_t colour = 0;
};

ColorAnswer colorDialog(const ColorRequest& request);

// ---- font -------------------------------------------------------------------------------

struct FontSpec {
    QString name;
    int size = 0;            // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    std::uint32_t colour = 0; // Windows colour value
    int charset = 0;          // character-set number (0 Western, 204 Cyrillic, ...)
};

struct FontRequest {
    FontSpec font;           // the font the dialog starts on
    int flags = 0;           // CF_EFFECTS shows underline, strikeout and colour
    QWidget* owner = nullptr;
};

struct FontAnswer {
    bool ok = false;
    FontSpec font;           // name as chosen; the caller resolves the face it gets
};

FontAnswer fontDialog(const FontRequest& request);

// The family a font of that name really gets on this system (the face a device context
// would report for it); empty for an empty name.
QString resolvedFamily(const QString& name);

// ---- seams for tests --------------------------------------------------------------------

using FileHandler = std::function<FileAnswer(const FileRequest&)>;
using ColorHandler = std::function<ColorAnswer(const ColorRequest&)>;
using FontHandler = std::function<FontAnswer(const FontRequest&)>;

// Replace the real dialogs; an empty handler restores the real one.
void setFileHandler(FileHandler handler);
void setColorHandler(ColorHandler handler);
void setFontHandler(FontHandler handler);

// Windows colour value <-> red, green, blue.
inline std::uint32_t rgb(int r, int g, int b)
{
    return std::uint32_t(r & 255) | (std::uint32_t(g & 255) << 8) | (std::uint32_t(b & 255) << 16);
}

} // namespace dialogs
