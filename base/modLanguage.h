#pragma once
// The language file: captions and messages by number. Line 7 names the character set;
// global texts 1..105 are lines 9..113; a window's texts follow its header "{%name%}".
#include "platform/runtime/VbTypes.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace modLanguage {

extern QString langFile;      // relative to the program folder; empty until LoadLanguage
extern QStringList LngLines;  // element i is line i + 1
extern bool LngLoaded;        // whether LngLines holds an array at all
extern bool LngErrShown;

void LoadLanguage();
QString LngText(vb::Integer n, vb::Long section);
vb::Long LngFormIndex(const QString& name);
void LngApplyFont(QWidget* window);

// For tests: forget the loaded file and the error box.
void resetLanguage();

} // namespace modLanguage
