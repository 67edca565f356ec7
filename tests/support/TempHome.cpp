/*
 * Points GRABBO_HOME at a temporary folder while an object lives and resets the settings and
 * language state at both ends, so overlapping objects must end in reverse order.
 */
#include "tests/support/TempHome.h"

#include "app/ModOPC.h"
#include "app/modLanguage.h"

#include <QFile>

namespace testing_support {

// qgetenv gives an empty array for an unset variable and an empty one alike; hadHome_ tells them
// apart for the destructor.
TempHome::TempHome() : oldHome_(qgetenv("GRABBO_HOME")), hadHome_(qEnvironmentVariableIsSet("GRABBO_HOME"))
{
    qputenv("GRABBO_HOME", QFile::encodeName(dir_.path()));
    ModOPC::resetSettingsPath();
    ModOPC::settingsIgnoreErrors = false;
    modLanguage::resetLanguage();
}

TempHome::~TempHome()
{
    if (hadHome_) qputenv("GRABBO_HOME", oldHome_);
    else qunsetenv("GRABBO_HOME");
    ModOPC::resetSettingsPath();
    ModOPC::settingsIgnoreErrors = false;
    modLanguage::resetLanguage();
}

void TempHome::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    // A failed open is silent: nothing is written.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray TempHome::read(const QString& name) const
{
    QFile f(file(name));
    // A missing file reads like an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString buildProgramFolder()
{
    const QByteArray dir = qgetenv("GRABBO_BUILD_DIR");
    return dir.isEmpty() ? QString() : QString::fromUtf8(dir);
}

} // namespace testing_support
