#pragma once
// Windows code pages <-> Unicode, at the edges where the program reads or writes its text
// files. In memory every text is a QString.
#include <QByteArray>
#include <QString>

namespace vb {

// The code page that a font character-set number stands for (204 -> 1251, 0 -> 1252, ...);
// 1251 for the system default (1) and for any number it does not know.
int codePageForCharset(int charset);

// Decodes bytes of a code page. Bytes the code page leaves undefined become U+FFFD.
QString decodeCodePage(const QByteArray& bytes, int codePage);
// Encodes strictly: false (and *out untouched) when a character has no byte in the code page.
bool encodeCodePage(const QString& text, int codePage, QByteArray* out);
// Encodes one character at a time; a character the code page cannot hold becomes one
// `replacement` byte, so the length in bytes equals the number of characters.
QByteArray encodeCodePageLossy(const QString& text, int codePage, char replacement = '?');

// Windows-1251, the code page of the settings file.
inline QString fromCp1251(const QByteArray& b) { return decodeCodePage(b, 1251); }

} // namespace vb
