#pragma once
// Fonts and text output. Logical fonts are realised with Qt's font matching; the realised
// face is what GetTextFace reports. Text is antialiased only for fonts of quality
// ANTIALIASED_QUALITY (4). Byte strings of the *A functions are in the ANSI code page
// (Windows-1251), converted at this edge; the *W functions take UTF-16.
#include "platform/gdi/gdi.h"

#include <QFont>
#include <QString>

extern "C" {

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : BYTE {
    DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5,
};
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, RUSSIAN_CHARSET = 204 };
// Text alignment (SetTextAlign).
enum : UINT {
    TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
};
// DrawText formats.
enum : UINT {
    DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000,
};

struct TEXTMETRICA {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    LONG tmAveCharWidth, tmMaxCharWidth, tmWeight, tmOverhang;
    LONG tmDigitizedAspectX, tmDigitizedAspectY;
    BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

HFONT CreateFontIndirectA(const LOGFONTA* lf);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);

enum : UINT { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// TextOut with an optional rectangle: ETO_OPAQUE fills it with the background colour first,
// ETO_CLIPPED clips the text to it. With spacings (dx, one a character), character i starts
// at the sum of the spacings before it.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, const char* text, UINT length, const int* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rc, const uint16_t* text, UINT length, const int* dx);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL TextOutW(HDC dc, int x, int y, const uint16_t* text, int length);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, const uint16_t* text, int length, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);
// The realised face name (ANSI, with its terminating zero); the length copied without it.
int GetTextFaceA(HDC dc, int size, char* face);
int DrawTextA(HDC dc, const char* text, int length, RECT* rc, UINT format);
int DrawTextW(HDC dc, const uint16_t* text, int length, RECT* rc, UINT format);

} // extern "C"

namespace gdi {

// The Qt font a logical font realises to (pixel size, weight, style, antialiasing by quality).
QFont realiseFont(const LOGFONTA& lf, const QString& face);
// The font selected in a context, realised.
QFont fontOf(HDC dc);
// Text output with a QString (what TextOutA / TextOutW come down to).
BOOL textOut(HDC dc, int x, int y, const QString& text);
SIZE textExtent(HDC dc, const QString& text);
int drawText(HDC dc, const QString& text, RECT* rc, UINT format);
// A font from a Unicode face name (the forms layer's fonts).
HFONT createFont(const LOGFONTA& lf, const QString& face);

} // namespace gdi
