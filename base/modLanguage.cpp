/*
 * Loads the language file into a list of lines and finds captions by position in it. A window's
 * caption takes two steps: LngFormIndex turns the window's name into a section, and LngText adds
 * the text number to it. Loading and lookup failures share one error box, shown once until
 * resetLanguage clears its flag.
 */
#include "base/modLanguage.h"

#include "base/File_OPen_module.h"
#include "base/ModOPC.h"
#include "base/Globals.h"
#include "platform/forms/FontCharset.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QMenu>
#include <QWidget>
#include <limits>

namespace modLanguage {

QString langFile;
QStringList LngLines;
bool LngLoaded = false;
bool LngErrShown = false;

namespace {

void languageErrorBox()
{
    if (!LngErrShown) {
        forms::MsgBox(QStringLiteral("Error of loading language file!\r\nОшибка загрузки языкового файла!"),
                      forms::vbCritical | forms::vbOKOnly, QStringLiteral("Error! - Ошибка!"));
    }
    LngErrShown = true;
}

void applyFont(QWidget* w, int charset, bool charsetFirst)
{
    vb::ignoreErrors([&] {
        QFont f = w->font();
        if (charsetFirst) forms::setFontCharset(w, charset);
        f.setFamily(QStringLiteral("Arial"));
        w->setFont(f);
        if (!charsetFirst) forms::setFontCharset(w, charset);
    });
}

} // namespace

void resetLanguage()
{
    langFile.clear();
    LngLines.clear();
    LngLoaded = false;
    LngErrShown = false;
}

void LoadLanguage()
{
    try {
        // The setting is read only while langFile is empty, so a name already set is kept on later
        // loads.
        if (langFile.isEmpty()) langFile = ModOPC::ReadOpt(QStringLiteral("Language File"), QStringLiteral("Russian.lng"));
        strTmp = ReadTextFile(vb::programFolder() + u'/' + langFile);
        LngLines = strTmp.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
        LngLoaded = true;
    } catch (const vb::RuntimeError&) {
        // A failed read leaves LngLines and LngLoaded untouched, so a language loaded earlier
        // stays in use.
        languageErrorBox();
    }
}

QString LngText(vb::Integer n, vb::Long section)
{
    // The sum is made in wider types, so that overflow can be tested instead of wrapping: n =
    // 32760 gives 32768, past the Integer maximum of 32767, and is refused.
    const int shifted = int(n) + 8;
    const long long index = static_cast<long long>(section) + shifted;
    const bool overflow = shifted > std::numeric_limits<vb::Integer>::max() ||
                          index > std::numeric_limits<vb::Long>::max() ||
                          index < std::numeric_limits<vb::Long>::min();
    if (!LngLoaded || overflow || index < 0 || index >= LngLines.size()) {
        languageErrorBox();
        return {};
    }
    QString s = LngLines.at(static_cast<int>(index));
    // Lines are split at CR LF, so a break inside a caption is stored as character 127 and
    // restored here.
    s.replace(QChar(127), QStringLiteral("\r\n"));
    return s;
}

vb::Long LngFormIndex(const QString& name)
{
    if (!LngLoaded) {
        languageErrorBox();
        return 0;
    }
    const QString header = QStringLiteral("{%") + name + QStringLiteral("%}");
    vb::Long found = 0;
    // The 8 taken off here is added back by LngText: a header at element 120 gives 112, and text 3
    // is element 112 + 3 + 8 = 123, three lines below it. The last matching header wins, and 0 is
    // returned when none matches.
    for (int i = 8; i < LngLines.size(); ++i)
        if (LngLines.at(i) == header) found = i - 8;
    return found;
}

void LngApplyFont(QWidget* window)
{
    if (!window) return;
    int charset = 0;
    vb::ignoreErrors([&] {
        if (LngLines.size() > 6) charset = languageCharset(LngLines.at(6));
    });
    applyFont(window, charset, true);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* c : children) {
        if (qobject_cast<QMenu*>(c)) continue; // menus have no font of their own
        applyFont(c, charset, false);
    }
}

} // namespace modLanguage
