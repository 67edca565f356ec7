#pragma once
#include <QByteArray>
#include <QString>

// The whole text file, with trailing CR and LF characters removed; "Ошибка!" when it cannot
// be read. A language file's bytes are decoded by the character set that its own seventh line
// names (Windows-1251 when it names none); no error is ever reported.
QString ReadTextFile(const QString& path);

// Decodes the bytes of a language file by the character set of its line 7.
QString decodeLanguageText(const QByteArray& bytes);
// The character-set number at the start of line 7 after its 9-character label (0 when the
// line is missing, short or not numeric).
int languageCharset(const QString& line7);
