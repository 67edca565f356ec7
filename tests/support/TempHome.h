#pragma once
// A fresh program folder for one test: GRABBO_HOME points at a new temporary folder, the
// held settings path and the loaded language are forgotten; all is restored afterwards.
// LanguageHome is one with the program's own language file, loaded.
#include "base/ModOPC.h"
#include "base/modLanguage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// The program folder of the build (build/Grabbo), for tests that read its generated files.
inline QString buildProgramFolder()
{
    const QByteArray dir = qgetenv("GRABBO_BUILD_DIR");
    return dir.isEmpty() ? QString() : QString::fromUtf8(dir);
}

// The bytes of the build's language file, Russian.lng; empty without a build.
inline QByteArray builtLanguageFile()
{
    const QString build = buildProgramFolder();
    if (build.isEmpty()) return {};
    QFile f(build + QStringLiteral("/Russian.lng"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the build's pictures (art/) into `folder`/art, as an installed Grabbo has them; false
// when the build has none or one could not be copied.
inline bool copyBuildArt(const QString& folder)
{
    const QString build = buildProgramFolder();
    const QStringList names = build.isEmpty() ? QStringList() : QDir(build + QStringLiteral("/art")).entryList(QDir::Files);
    if (names.isEmpty() || !QDir().mkpath(folder + QStringLiteral("/art"))) return false;
    bool all = true;
    for (const QString& name : names)
        all = QFile::copy(build + QStringLiteral("/art/") + name, folder + QStringLiteral("/art/") + name) && all;
    return all;
}

class TempHome {
public:
    TempHome() : oldHome_(qgetenv("GRABBO_HOME")), hadHome_(qEnvironmentVariableIsSet("GRABBO_HOME"))
    {
        qputenv("GRABBO_HOME", QFile::encodeName(dir_.path()));
        reset();
    }
    ~TempHome()
    {
        if (hadHome_) qputenv("GRABBO_HOME", oldHome_);
        else qunsetenv("GRABBO_HOME");
        reset();
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts the build's Russian.lng into the folder (the loader takes it by default); false
    // when the build has none.
    bool addLanguageFile() const
    {
        const QByteArray lng = builtLanguageFile();
        if (lng.isEmpty()) return false;
        write(QStringLiteral("Russian.lng"), lng);
        return true;
    }

    // Copies the build's pictures (art/) into the folder; false when the build has none.
    bool addArt() const { return copyBuildArt(dir_.path()); }

private:
    static void reset()
    {
        ModOPC::resetSettingsPath();
        ModOPC::settingsIgnoreErrors = false;
        modLanguage::resetLanguage();
    }
    QTemporaryDir dir_;
    QByteArray oldHome_;
    bool hadHome_;
};

// A fresh program folder with the program's own language file loaded (the texts of every
// window in Russian); loaded() is false when the build has no language file.
class LanguageHome : public TempHome {
public:
    LanguageHome()
    {
        loaded_ = addLanguageFile();
        modLanguage::langFile = QStringLiteral("Russian.lng");
        if (loaded_) modLanguage::LoadLanguage();
        loaded_ = loaded_ && modLanguage::LngLoaded;
    }
    bool loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace testing_support
