#include "base/workPlug.h"

#include "platform/com/SelfRegistration.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace workPlug {

QString AppDir()
{
    QString dir = vb::programFolder();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

bool RegPlug(const QString& path, bool bRegister, int timeoutMs)
{
    com::HRESULT r = com::S_OK;
    const auto outcome = com::runSelfRegistration(path, bRegister, timeoutMs, &r);
    return outcome == com::RegistrationResult::Done && r >= 0;
}

QString PlugDir()
{
    return AppDir() + QStringLiteral("Plugins/");
}

bool PlugAlreadyInstalled(const QString& src)
{
    // Folders compare as the file system resolves them; one that does not exist is empty.
    const qsizetype slash = src.lastIndexOf(u'/');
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
    if (errno != EXDEV) return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) return false;
    vb::AtomicFile out;
    if (out.open(target) != vb::WriteStatus::Ok) return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return false;
        if (!out.write(chunk)) return false;
    }
    if (!out.commit()) return false;
    QFile::remove(src);
    return true;
}

} // namespace

InstallResult InstallPlug(const QString& src, QString* target)
{
    const QString t = PlugDir() + QFileInfo(src).fileName();
    if (target) *target = t;
    if (!QFileInfo(src).isFile()) return InstallResult::SourceMissing;
    if (!moveOver(src, t)) return InstallResult::MoveFailed;
    return RegPlug(t, true) ? InstallResult::Installed : InstallResult::NotRegistered;
}

} // namespace workPlug
