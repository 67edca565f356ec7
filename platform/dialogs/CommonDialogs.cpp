/*
 * Runs the modal file, colour and font choosers, taking a request and giving back an answer. Each
 * public entry first looks in its handler slot: an installed handler answers instead, and only
 * with an empty slot is the Qt dialog shown. In the real dialogs ok is set only after the user
 * accepts. The file dialog's filter string passes through parseFilter and qtNameFilter, and the
 * order of the resulting names is what filter indexes refer to.
 */
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/FontDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QLayout>

namespace dialogs {

namespace {

FileHandler& fileHandler()
{
    static FileHandler h;
    return h;
}
ColorHandler& colorHandler()
{
    static ColorHandler h;
    return h;
}
FontHandler& fontHandler()
{
    static FontHandler h;
    return h;
}

// Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33. Bits above the
// third byte are ignored.
QColor toQColor(std::uint32_t c)
{
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

std::uint32_t fromQColor(const QColor& c)
{
    return rgb(c.red(), c.green(), c.blue());
}

FileAnswer realFileDialog(const FileRequest& r)
{
    QFileDialog dlg(r.owner, r.title, r.folder);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // The callers decide about existing files themselves: no overwrite question.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The must-exist flag counts only when opening; a save dialog accepts a new name regardless.
    dlg.setFileMode(!r.save && (r.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Extensions match whatever their case ("PHOTO.JPG" under "*.jpg").
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);

    const QList<FileFilter> filters = parseFilter(r.filter);
    QStringList names;
    for (const FileFilter& f : filters) names << qtNameFilter(f);
    if (!names.isEmpty()) {
        dlg.setNameFilters(names);
        // The index counts from 1: with three names, 3 selects names[2], while 0 or 4 falls back
        // to the first.
        const int start = (r.filterIndex >= 1 && r.filterIndex <= names.size()) ? r.filterIndex : 1;
        dlg.selectNameFilter(names[start - 1]);
    }

    FileAnswer a;
    if (dlg.exec() != QDialog::Accepted) return a;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return a;
    a.ok = true;
    a.path = files.first();
    // Without filters nothing is found, and the caller's index is returned, or 1 if it was below
    // 1.
    const int chosen = names.indexOf(dlg.selectedNameFilter());
    a.filterIndex = chosen >= 0 ? chosen + 1 : (r.filterIndex >= 1 ? r.filterIndex : 1);
    return a;
}

ColorAnswer realColorDialog(const ColorRequest& r)
{
    // Qt keeps the custom colours per process, not per dialog, so they are loaded from the request
    // before each run.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, toQColor(r.custom[size_t(i)]));
    QColorDialog dlg(r.owner);
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    dlg.setCurrentColor(toQColor(r.initial));
    if (dlg.layout()) dlg.layout()->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog, as the classic one
    ColorAnswer a;
    // Set before the dialog runs, so that a cancelled one still carries the initial colour.
    a.colour = r.initial;
    if (dlg.exec() != QDialog::Accepted) return a;
    a.ok = true;
    a.colour = fromQColor(dlg.selectedColor());
    return a;
}

FontAnswer realFontDialog(const FontRequest& r)
{
    FontDialog dlg(r.font, (r.flags & CF_EFFECTS) != 0, r.owner);
    FontAnswer a;
    if (dlg.exec() != QDialog::Accepted) return a;
    a.ok = true;
    a.font = dlg.font();
    if (!(r.flags & CF_EFFECTS)) { // the parts not shown keep what the caller gave
        a.font.underline = r.font.underline;
        a.font.strikeout = r.font.strikeout;
        a.font.colour = r.font.colour;
    }
    return a;
}

} // namespace

QList<FileFilter> parseFilter(const QString& filter)
{
    QList<FileFilter> out;
    const QStringList parts = filter.split(u'|');
    // Parts are read in pairs: "Images|*.jpg;*.png|All|*.*||" gives two filters and stops at the
    // empty pair. A last part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i];
        const QString pats = parts[i + 1];
        if (desc.isEmpty() && pats.isEmpty()) break; // the terminating empty entry
        FileFilter f;
        f.description = desc;
        for (const QString& p : pats.split(u';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (!t.isEmpty()) f.patterns << t;
        }
        // An entry without a usable pattern is dropped, so the later ones move up by one in the
        // list.
        if (f.patterns.isEmpty()) continue;
        out << f;
    }
    return out;
}

QString qtNameFilter(const FileFilter& f)
{
    QStringList pats;
    // Qt takes "*.*" literally and would hide names without a dot, so it becomes "*".
    for (const QString& p : f.patterns) pats << (p == u"*.*" ? QStringLiteral("*") : p);
    // Both arguments are filled in one call, so a "%2" within the description stays plain text.
    return QStringLiteral("%1 (%2)").arg(f.description, pats.join(u' '));
}

FileAnswer fileDialog(const FileRequest& request)
{
    if (fileHandler()) return fileHandler()(request);
    return realFileDialog(request);
}

ColorAnswer colorDialog(const ColorRequest& request)
{
    if (colorHandler()) return colorHandler()(request);
    return realColorDialog(request);
}

FontAnswer fontDialog(const FontRequest& request)
{
    if (fontHandler()) return fontHandler()(request);
    return realFontDialog(request);
}

QString resolvedFamily(const QString& name)
{
    if (name.trimmed().isEmpty()) return QString();
    // QFontInfo reports the font actually matched, so a family that is not installed gives the
    // name of its substitute.
    return QFontInfo(QFont(name)).family();
}

void setFileHandler(FileHandler handler) { fileHandler() = std::move(handler); }
void setColorHandler(ColorHandler handler) { colorHandler() = std::move(handler); }
void setFontHandler(FontHandler handler) { fontHandler() = std::move(handler); }

} // namespace dialogs
