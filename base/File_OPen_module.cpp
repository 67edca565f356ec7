#include "base/File_OPen_module.h"

#include "platform/runtime/Encoding.h"

#include <QFile>

int languageCharset(const QString& line7)
{
    if (line7.size() < 9) return 0;
    const QString s = line7.mid(9).trimmed();
    int i = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i;
    return i == 0 ? 0 : s.left(i).toInt();
}

QString decodeLanguageText(const QByteArray& bytes)
{
    // Line 7 is found in the raw bytes: its label and number are plain ASCII in every code page.
    int start = 0;
    for (int line = 1; line < 7 && start >= 0; ++line) {
        start = bytes.indexOf("\r\n", start);
        if (start >= 0) start += 2;
    }
    int charset = 1;
    if (start >= 0) {
        int end = bytes.indexOf("\r\n", start);
        if (end < 0) end = bytes.size();
        const QByteArray line7 = bytes.mid(start, end - start);
        if (line7.size() >= 9) {
            const QByteArray s = line7.mid(9).trimmed();
            int i = 0;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i > 0) charset = s.left(i).toInt();
        }
    }
    return vb::decodeCodePage(bytes, vb::codePageForCharset(charset));
}

QString ReadTextFile(const QString& path)
{
    QString result = QStringLiteral("Ошибка!");
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        if (!bytes.isEmpty() && f.error() == QFileDevice::NoError) result = decodeLanguageText(bytes);
    }
    while (!result.isEmpty() && (result.endsWith(u'\r') || result.endsWith(u'\n'))) result.chop(1);
    return result;
}
