#pragma once
// The settings file: one line per setting, "key•value", in Windows-1251, beside the program.
// There is no cache: each read opens the file, each write or delete rewrites it whole.
#include "platform/runtime/VbTypes.h"

#include <QString>

namespace ModOPC {

// False at program start; start-up sets it once. While true the operations report no errors.
extern bool settingsIgnoreErrors;

QString ReadOpt(const QString& key, const QString& defaultValue);
void WriteOpt(const QString& key, const QString& value);
bool DeleteOpt(const QString& key);
QString EscapeNewLines(const QString& text, vb::Integer toFile);
void CreateOptFile(const QString& path);
vb::Long ClampVal(vb::Long value, vb::Long min, vb::Long max);

// The settings path: the program folder and "settings.opf", computed on first use and held
// for the run. Tests point GRABBO_HOME elsewhere and call resetSettingsPath().
QString settingsPath();
void resetSettingsPath();

} // namespace ModOPC
