/*
 * Finds the plug-in folder, lists and registers the plug-ins in it, and sets up their file type.
 * Installation first moves the file into the folder and then registers it there, so registration
 * runs on the copy that stays. InstallPlug does not check whether the source is already in that
 * folder; the caller asks PlugAlreadyInstalled beforehand.
 */
#include "base/workPlug.h"

#include "base/CommonDialog.h"
#include "base/Registry.h"

#include "platform/com/SelfRegistration.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstdio>

namespace workPlug {

QString AppDir()
{
    QString dir = vb::programFolder();
    // A folder that already ends in a slash, such as the root, does not get a second one.
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

bool RegPlug(const QString& path, bool bRegister, int timeoutMs, bool* stillRunning)
{
    com::HRESULT r = com::S_OK;
    const auto outcome = com::runSelfRegistration(path, bRegister, timeoutMs, &r);
    if (stillRunning) *stillRunning = outcome == com::RegistrationResult::StillRunning;
    // Negative HRESULT values are failures, so S_FALSE (1) counts as success. The value matters
    // only when the run is Done.
    return outcome == com::RegistrationResult::Done && r >= 0;
}

QString PlugDir()
{
    return AppDir() + QStringLiteral("Plugins/");
}

QStringList PlugFiles()
{
    QStringList names;
    const QDir dir(PlugDir());
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString name = fi.fileName();
        if (name.startsWith(u'.') || !name.endsWith(QLatin1String(".pgs"), Qt::CaseInsensitive)) continue;
        names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names equal in upper case fall back to an exact comparison, which keeps the order fixed:
        // "A.pgs" comes before "a.pgs".
        const int c = QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

void RegPgsType()
{
    using Registry::HKEY_CLASSES_ROOT;
    const QString program = CommonDialog::GetShortName(vb::programFile(), QString());
    const QString type = QStringLiteral("Grabbo!Plugin");
    const QString open = type + QStringLiteral("\\shell\\open");
    Registry::RegSetStr(HKEY_CLASSES_ROOT, QStringLiteral(".pgs"), QString(), type);
    Registry::RegCreate(HKEY_CLASSES_ROOT, open);
    Registry::RegSetStr(HKEY_CLASSES_ROOT, type, QString(), QStringLiteral("Плагин для программы Grabbo!"));
    Registry::RegSetStr(HKEY_CLASSES_ROOT, open, QString(), QStringLiteral("Установить"));
    Registry::RegCreate(HKEY_CLASSES_ROOT, open + QStringLiteral("\\command"));
    // The shell puts the path of the opened file in place of %1, so the program gets the path
    // first and the switch after it.
    Registry::RegSetStr(HKEY_CLASSES_ROOT, open + QStringLiteral("\\command"), QString(),
                        program + QStringLiteral(" %1 -setupPlugin"));
    Registry::RegCreate(HKEY_CLASSES_ROOT, type + QStringLiteral("\\DefaultIcon"));
    Registry::RegSetStr(HKEY_CLASSES_ROOT, type + QStringLiteral("\\DefaultIcon"), QString(), program + QStringLiteral(",1"));
}

bool PlugAlreadyInstalled(const QString& src)
{
    // Folders compare as the file system resolves them; one that does not exist is empty.
    const qsizetype slash = src.lastIndexOf(u'/');
    // A bare file name gets a folder that is not expected to exist, instead of being looked up in
    // the current directory.
    const QString srcFolder = slash < 0 ? QStringLiteral("/\\/\\/\\") : src.left(slash + 1);
    const QString a = QFileInfo(srcFolder).canonicalFilePath();
    const QString b = QFileInfo(PlugDir()).canonicalFilePath();
    return a == b;
}

namespace {

// Moves src over target in one step; across file systems through a copy beside the target.
bool moveOver(const QString& src, const QString& target)
{
    const QByteArray from = QFile::encodeName(src), to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) == 0) return true;
    // EXDEV means that source and target are on different file systems, the one failure a copy can
    // get round.
    if (errno != EXDEV) return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) return false;
    vb::AtomicFile out;
    if (out.open(target) != vb::WriteStatus::Ok) return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // A failed read also gives an empty chunk; without this test a truncated copy could be
        // committed.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return false;
        if (!out.write(chunk)) return false;
    }
    if (!out.commit()) return false;
    // The source goes only after the commit, so an earlier failure leaves it in place. A failed
    // removal is ignored and the move still counts as done.
    QFile::remove(src);
    return true;
}

} // namespace

InstallResult InstallPlug(const QString& src, QString* target)
{
    const QString t = PlugDir() + QFileInfo(src).fileName();
    // Set before the checks, so the caller has the path even when installation fails.
    if (target) *target = t;
    if (!QFileInfo(src).isFile()) return InstallResult::SourceMissing;
    if (!moveOver(src, t)) return InstallResult::MoveFailed;
    // When registration fails, the file stays in the plug-in folder; the move is not undone.
    return RegPlug(t, true) ? InstallResult::Installed : InstallResult::NotRegistered;
}

} // namespace workPlug
