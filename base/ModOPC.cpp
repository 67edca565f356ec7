#include "base/ModOPC.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

namespace ModOPC {

bool settingsIgnoreErrors = false;

namespace {

constexpr char kSep = '\x95';     // "•" in Windows-1251
constexpr char kNewLine = '\x86'; // "†" in Windows-1251
const QChar kSepChar(0x2022);
const QChar kNewLineChar(0x2020);

std::optional<QString>& heldPath()
{
    static std::optional<QString> path;
    return path;
}

struct Line {
    QByteArray key;   // as stored
    QByteArray value; // as stored (with "†")
};

// The entries of the data: up to the first empty line or the end of the file. CR LF and a
// lone CR end a line; a lone LF stays inside it. A line without the separator is no entry
// (what a cut or re-encoded file holds): it is passed over, so its neighbours still count,
// and the next write or delete leaves it out.
std::vector<Line> parse(const QByteArray& bytes)
{
    std::vector<Line> lines;
    int pos = 0;
    const int n = bytes.size();
    while (pos < n) {
        int end = pos;
        while (end < n && bytes[end] != '\r') ++end;
        const QByteArray text = bytes.mid(pos, end - pos);
        pos = end;
        if (pos < n) { // at a CR
            ++pos;
            if (pos < n && bytes[pos] == '\n') ++pos;
        }
        if (text.isEmpty()) break;
        const int sep = text.indexOf(kSep);
        if (sep < 0) continue;
        lines.push_back(Line{text.left(sep), text.mid(sep + 1)});
    }
    return lines;
}

// The key in lower case, as bytes of the file's code page.
QByteArray lowerKey(const QByteArray& key)
{
    QByteArray out;
    if (vb::encodeCodePage(vb::fromCp1251(key).toLower(), 1251, &out)) return out;
    return key.toLower();
}

bool validKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(kSepChar) && !key.contains(u'\r') && !key.contains(u'\n');
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) vb::Raise(vb::errPathFileAccess, QStringLiteral("ModOPC"));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) vb::Raise(vb::errPathFileAccess, QStringLiteral("ModOPC"));
    return data;
}

void rewrite(const QString& path, const QByteArray& data)
{
    // A read-only settings file stays as it is.
    if (vb::isReadOnlyFile(path)) vb::Raise(vb::errPathFileAccess, QStringLiteral("ModOPC"));
    if (vb::writeFileAtomic(path, data, true) != vb::WriteStatus::Ok)
        vb::Raise(vb::errPathFileAccess, QStringLiteral("ModOPC"));
}

void badNameBox(const QString& path)
{
    forms::MsgBox(QStringLiteral("Недопустимое имя файла: \"") + path + u'"', forms::vbOKOnly,
                  QStringLiteral("Grabbo!"));
}

} // namespace

QString settingsPath()
{
    auto& held = heldPath();
    if (!held) held = vb::programPath(QStringLiteral("settings.opf"));
    return *held;
}

void resetSettingsPath() { heldPath().reset(); }

QString EscapeNewLines(const QString& text, vb::Integer toFile)
{
    QString s = text;
    if (toFile != 0) s.replace(QStringLiteral("\r\n"), QString(kNewLineChar));
    else s.replace(kNewLineChar, QStringLiteral("\r\n"));
    return s;
}

void CreateOptFile(const QString& path)
{
    // The forbidden characters are those of a file name; "/" separates folders here.
    const QString name = QFileInfo(path).fileName();
    static const QString forbidden = QStringLiteral("/|*?<>\"");
    bool bad = path.isEmpty() || name.isEmpty();
    for (QChar c : forbidden)
        if (name.contains(c)) bad = true;
    if (bad) {
        badNameBox(path);
        return;
    }
    if (vb::writeFileAtomic(path, QByteArrayLiteral("\r\n"), true) != vb::WriteStatus::Ok) badNameBox(path);
}

QString ReadOpt(const QString& key, const QString& defaultValue)
{
    const QString k = key.toLower();
    if (!validKey(k)) return defaultValue;
    const QString path = settingsPath();
    if (!vb::regularFileExists(path)) {
        CreateOptFile(path);
        return defaultValue;
    }
    try {
        QByteArray wanted;
        if (!vb::encodeCodePage(k, 1251, &wanted)) return defaultValue; // no such key can be stored
        for (const Line& l : parse(readAll(path))) {
            if (lowerKey(l.key) == wanted) return EscapeNewLines(vb::fromCp1251(l.value), 0);
        }
    } catch (const vb::RuntimeError&) {
        if (!settingsIgnoreErrors) throw;
    }
    return defaultValue;
}

void WriteOpt(const QString& key, const QString& value)
{
    const QString k = key.toLower();
    if (!validKey(k) || value.contains(kSepChar) || value.contains(kNewLineChar)) return;
    QString v = value;
    if (v.contains(QStringLiteral("\r\n"))) v = EscapeNewLines(v, 1);
    QByteArray keyBytes, valueBytes;
    // A key or value that Windows-1251 cannot hold is not written: the old value stays.
    if (!vb::encodeCodePage(k, 1251, &keyBytes) || !vb::encodeCodePage(v, 1251, &valueBytes)) return;

    const QString path = settingsPath();
    try {
        if (!vb::regularFileExists(path)) {
            CreateOptFile(path);
            if (!vb::regularFileExists(path)) return;
        }
        QByteArray text;
        bool found = false;
        for (const Line& l : parse(readAll(path))) {
            const QByteArray lk = lowerKey(l.key);
            const bool match = lk == keyBytes;
            found = found || match;
            text += lk + kSep + (match ? valueBytes : l.value) + "\r\n";
        }
        if (!found) text += keyBytes + kSep + valueBytes + "\r\n";
        text.replace("\r\n\r\n", "\r\n");
        rewrite(path, text + "\r\n");
    } catch (const vb::RuntimeError&) {
        if (!settingsIgnoreErrors) throw;
    }
}

bool DeleteOpt(const QString& key)
{
    const QString k = key.toLower();
    if (!validKey(k)) return false;
    const QString path = settingsPath();
    if (!vb::regularFileExists(path)) return false;
    try {
        QByteArray wanted;
        const bool encodable = vb::encodeCodePage(k, 1251, &wanted);
        QByteArray text;
        bool removed = false;
        for (const Line& l : parse(readAll(path))) {
            const QByteArray lk = lowerKey(l.key);
            if (encodable && lk == wanted) {
                removed = true;
                continue;
            }
            text += lk + kSep + l.value + "\r\n";
        }
        rewrite(path, text + "\r\n");
        return removed;
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

vb::Long ClampVal(vb::Long value, vb::Long min, vb::Long max)
{
    vb::Long result = value;
    if (value > max) result = max;
    if (value < min) result = min;
    return result;
}

} // namespace ModOPC
