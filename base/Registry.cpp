#include "base/Registry.h"

#include "platform/desktop/Instance.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/ResumeNext.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace Registry {

namespace {

// A stored value as RegGetStr reads it.
QString textOf(const std::optional<registry::Value>& v)
{
    if (!v || v->type != registry::REG_SZ) return {};
    const qsizetype nul = v->data.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? v->data : v->data.left(nul));
}

QString rtrimBlanks(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    s.truncate(n);
    return s;
}

} // namespace

void RegCreate(HKEY root, const QString& subkey)
{
    registry::createKey(root, subkey);
}

QString RegGetStr(HKEY root, const QString& subkey, const QString& valueName)
{
    return textOf(registry::queryValue(root, subkey, valueName));
}

void RegSetStr(HKEY root, const QString& subkey, const QString& valueName, const QString& data)
{
    registry::setValue(root, subkey, valueName, registry::sz(data));
}

void DeleteKey(HKEY root, const QString& subkey)
{
    registry::deleteKey(root, subkey);
}

vb::Integer FindPrevInstance(HWND& hwndOut, const QString& markerText)
{
    vb::Integer result = -1;
    vb::ResumeNext next;
    next([&] {
        const QString cls = QString::fromLatin1(desktop::kMarkerClass);
        // A bound on the walk, in case windows come and go faster than it can finish.
        int guard = 100000;
        for (HWND w = desktop::GetWindow(desktop::GetDesktopWindow(), desktop::GW_CHILD); w && guard-- > 0;
             w = desktop::GetWindow(w, desktop::GW_HWNDNEXT)) {
            const HWND child = desktop::FindWindowEx(w, 0, cls);
            if (!child) continue;
            QString text = desktop::GetWindowText(child, 100);
            text.remove(QChar(0));
            if (rtrimBlanks(text) == markerText) {
                result = 0;
                hwndOut = child;
            }
        }
    });
    return result;
}

QString HandOverPath(const QString& commandLine)
{
    if (commandLine.isEmpty() || QDir::isAbsolutePath(commandLine)) return commandLine;
    return QDir::cleanPath(QDir::current().absoluteFilePath(commandLine));
}

bool HandOverFile(const QString& commandLine, int timeoutMs, registry::Status* failure)
{
    if (failure) *failure = registry::ERROR_SUCCESS;
    const QString path = HandOverPath(commandLine);
    const std::int64_t start = vb::clock().monotonicMs();
    for (;;) {
        bool written = false;
        const registry::Status s = registry::transact([&](registry::Editor& e) {
            if (!textOf(e.queryValue(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue)).isEmpty()) return false;
            e.setValue(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, registry::sz(path));
            written = true;
            return true;
        });
        if (s != registry::ERROR_SUCCESS) {
            if (failure) *failure = s;
            return false;
        }
        if (written) return true;
        if (vb::clock().monotonicMs() - start > timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

QString TakeHandOver()
{
    // The timer asks ten times a second; the lock is taken only when something is pending.
    if (RegGetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue).isEmpty()) return {};
    QString taken;
    const registry::Status s = registry::transact([&](registry::Editor& e) {
        taken = textOf(e.queryValue(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue));
        if (taken.isEmpty()) return false;
        e.setValue(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, registry::sz(QString()));
        return true;
    });
    return s == registry::ERROR_SUCCESS ? taken : QString();
}

QString ShellVerbCommand()
{
    // The short form of a path is the path itself, when the file is there.
    const QString program = vb::programFile();
    const QString shortName = !program.isEmpty() && QFileInfo::exists(program) ? program : QString();
    return shortName + QStringLiteral(" %1");
}

void SetShellVerb(const QString& ext, vb::Long associations)
{
    const QString progId = RegGetStr(HKEY_CLASSES_ROOT, ext.toLower(), QString());
    const QString command = ShellVerbCommand();
    if (progId.isEmpty()) return;
    const QString verb = progId + QStringLiteral("\\shell\\Grabbo!Edit");
    if (associations != 0) {
        RegCreate(HKEY_CLASSES_ROOT, verb);
        RegSetStr(HKEY_CLASSES_ROOT, verb, QString(), QStringLiteral("Открыть в Grabbo!"));
        RegCreate(HKEY_CLASSES_ROOT, verb + QStringLiteral("\\command"));
        RegSetStr(HKEY_CLASSES_ROOT, verb + QStringLiteral("\\command"), QString(), command);
    } else {
        DeleteKey(HKEY_CLASSES_ROOT, verb + QStringLiteral("\\command"));
        DeleteKey(HKEY_CLASSES_ROOT, verb);
    }
}

} // namespace Registry
