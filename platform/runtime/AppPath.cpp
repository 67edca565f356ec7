/*
 * Locates files relative to one folder: a non-empty GRABBO_HOME wins, otherwise the folder holding
 * the running executable is used.
 */
#include "platform/runtime/AppPath.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstdlib>
#include <unistd.h>

namespace vb {

QString programFile()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminating NUL, so the returned length n marks the end of the text.
    return QString::fromUtf8(buf, static_cast<int>(n));
}

QString programFolder()
{
    if (const char* home = std::getenv("GRABBO_HOME"); home && *home) {
        QString h = QString::fromUtf8(home);
        while (h.size() > 1 && h.endsWith(u'/')) h.chop(1);
        return h;
    }
    return QFileInfo(programFile()).absolutePath();
}

QString programPath(const QString& name)
{
    return programFolder() + u'/' + name;
}

} // namespace vb
