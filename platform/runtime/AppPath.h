#pragma once
// The program folder: the folder of the running executable, or $GRABBO_HOME when it is set
// (tests point it at a folder of their own).
#include <QString>

namespace vb {

QString programFolder();
// The running executable's full path (/proc/self/exe).
QString programFile();
// Joins the program folder and a name: programPath("settings.opf").
QString programPath(const QString& name);

} // namespace vb
