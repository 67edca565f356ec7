// Fonts and text output through Qt's text engine, composited onto the context's surface.
#include "platform/gdi/GdiText.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/runtime/Encoding.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {

// Realises logical fonts as Qt fonts and draws strings by rasterising them into an 8-bit coverage
// mask, which is then blended pixel by pixel into the context's bitmap inside its clip. The byte
// and UTF-16 entry points convert to QString and go through extTextOut or drawText; both end in
// textOut, unless the logical layer takes over an extTextOut call. No realised font is kept:
// fontOf builds it anew from the stored LOGFONTA, so measuring and drawing see the same metrics.
// Alignment, extra spacing and current position live in the context, and helpers that override the
// alignment put it back before they return.
constexpr int kAnsiCodePage = 1251;

// A negative length means the text runs to its terminating zero. A null pointer gives an empty
// string whatever the length says.
QString fromAnsi(const char* text, int length)
{
    if (!text)
        return {};
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    return vb::decodeCodePage(QByteArray(text, length), kAnsiCodePage);
}

// Same length and null rules as fromAnsi; the length counts UTF-16 units, so a surrogate pair
// counts as two.
QString fromWide(const uint16_t* text, int length)
{
    if (!text)
        return {};
    if (length < 0) {
        length = 0;
        while (text[length])
            ++length;
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

} // namespace

QFont realiseFont(const LOGFONTA& lf, const QString& faceIn)
{
    QString face = faceIn;
    // An empty name and these Windows interface faces are replaced before Qt does its own
    // matching, so they all realise alike.
    if (face.isEmpty() || face == QLatin1String("System") || face == QLatin1String("MS Shell Dlg") ||
        face == QLatin1String("MS Sans Serif"))
        face = QStringLiteral("Arial");
    QFont f(face);
    // textOut reads this strategy back to choose between blending and solid pixels, so the two
    // places must agree on PreferAntialias.
    f.setStyleStrategy(lf.lfQuality == ANTIALIASED_QUALITY ? QFont::PreferAntialias : QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Zero or a negative weight means normal; other values are held to 100..900 and cast
    // unchanged, which relies on QFont::Weight using the same scale.
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 900);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // Without kerning a character's advance does not depend on its neighbour, which keeps the
    // character-by-character drawing in textOut in step with the width measured for the whole
    // string.
    f.setKerning(false);
    // A negative height is the character height without internal leading, which is what Qt's pixel
    // size means: -12 gives 12 pixels.
    if (lf.lfHeight < 0) {
        f.setPixelSize(std::max(1, -lf.lfHeight));
    } else {
        // A positive height is the cell height (ascent + descent).
        const int cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
        f.setPixelSize(cell);
        // The first size is only a probe. If a cell of 16 is asked for and the font measures 19 at
        // 16 pixels, the size becomes 16 * 16 / 19 = 13.47, rounded to 13. There is a single
        // correction, so the final height can still differ slightly from the request.
        const int h = QFontMetrics(f).height();
        if (h > 0 && h != cell)
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / h))));
    }
    // Stretch is a percentage of the natural average width: 6 wanted against 8 measured gives 75.
    // This has to follow the sizing above, because the average width depends on the pixel size.
    if (lf.lfWidth > 0) {
        const int avg = QFontMetrics(f).averageCharWidth();
        if (avg > 0)
            f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth / avg)), 1, 4000));
    }
    return f;
}

// The face is kept twice: as Unicode, from which the font is realised, and as ANSI bytes inside
// the LOGFONTA.
HFONT createFont(const LOGFONTA& lf, const QString& face)
{
    auto f = std::make_unique<Font>();
    f->log = lf;
    f->face = face.left(LF_FACESIZE - 1);
    const QByteArray ansi = vb::encodeCodePageLossy(f->face, kAnsiCodePage);
    // Clearing first and copying at most LF_FACESIZE - 1 bytes keeps the stored name
    // zero-terminated and free of leftovers from the caller's structure.
    std::memset(f->log.lfFaceName, 0, sizeof f->log.lfFaceName);
    std::memcpy(f->log.lfFaceName, ansi.constData(), std::min<size_t>(size_t(ansi.size()), LF_FACESIZE - 1));
    return insert(std::move(f));
}

// With no context or no font selected, a zeroed LOGFONTA is realised, which comes out as Arial of
// normal weight in a 16-pixel cell.
QFont fontOf(HDC h)
{
    DC* dc = peekDC(h);
    Font* f = dc ? lookupAs<Font>(dc->font, OBJ_FONT) : nullptr;
    if (!f) {
        LOGFONTA lf{};
        return realiseFont(lf, {});
    }
    return realiseFont(f->log, f->face);
}

namespace {

// In tenths of a degree, as LOGFONTA stores it; 0 when there is no font.
int escapementOf(HDC h)
{
    DC* dc = peekDC(h);
    Font* f = dc ? lookupAs<Font>(dc->font, OBJ_FONT) : nullptr;
    return f ? f->log.lfEscapement : 0;
}

// The extra spacing follows every UTF-16 unit, the last one included: three units with an extra of
// 2 add 6 pixels.
int advance(const QFontMetrics& fm, const QString& text, int extra)
{
    return fm.horizontalAdvance(text) + extra * static_cast<int>(text.size());
}

} // namespace

// The size is that of one unturned line: escapement and line breaks play no part in it.
SIZE textExtent(HDC h, const QString& text)
{
    DC* dc = peekDC(h);
    const QFontMetrics fm(fontOf(h));
    return SIZE{advance(fm, text, dc ? dc->textCharExtra : 0), fm.height()};
}

BOOL textOut(HDC h, int x, int y, const QString& text)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    const QFont font = fontOf(h);
    const QFontMetrics fm(font);
    const int width = advance(fm, text, dc->textCharExtra);
    if (dc->textAlign & TA_UPDATECP) {
        x = dc->position.x;
        y = dc->position.y;
    }
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the masked
    // values must be compared for equality and not tested bit by bit.
    const UINT ha = dc->textAlign & TA_CENTER, va = dc->textAlign & TA_BASELINE;
    // The text cell relative to the reference point, before the turn.
    const int cx = ha == TA_RIGHT ? -width : ha == TA_CENTER ? -width / 2 : 0;
    const int cy = va == TA_BASELINE ? -fm.ascent() : va == TA_BOTTOM ? -fm.height() : 0;
    // The position moves by the unturned width, and centred text leaves it alone. This stands
    // before the early return below so that a context without a drawable surface still advances.
    if (dc->textAlign & TA_UPDATECP) {
        if (ha == TA_LEFT)
            dc->position.x += width;
        else if (ha == TA_RIGHT)
            dc->position.x -= width;
    }
    // Nothing to paint counts as success, not as failure.
    if (!dc->bitmap || dc->surface == Surface::Screen || text.isEmpty())
        return 1;
    const double angle = -escapementOf(h) / 10.0; // counter-clockwise on the screen
    QTransform turn;
    turn.rotate(angle);
    const QRectF cell(cx, cy, width, fm.height());
    // The whole-pixel bounds of the turned cell, relative to the reference point. The two pixels
    // on each side leave room for glyph parts that reach past the cell.
    const QRect box = turn.mapRect(cell).toAlignedRect().adjusted(-2, -2, 2, 2);
    // Surface position of the mask's top left pixel; subtracting it turns surface coordinates into
    // mask coordinates in the loops below.
    const int ox = x + dc->origin.x + box.left(), oy = y + dc->origin.y + box.top();
    QImage textMask(box.size(), QImage::Format_Grayscale8), cellMask;
    textMask.fill(0);
    const bool opaque = dc->bkMode == OPAQUE;
    {
        QPainter p(&textMask);
        p.setRenderHint(QPainter::TextAntialiasing, font.styleStrategy() & QFont::PreferAntialias);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.left(), -box.top());
        p.rotate(angle);
        p.setFont(font);
        p.setPen(Qt::white);
        // Without extra spacing the string is drawn in one call, so Qt can shape it as a whole.
        // Otherwise each unit is placed by hand, its own advance plus the extra after the previous
        // one.
        if (dc->textCharExtra == 0) {
            p.drawText(QPointF(cx, cy + fm.ascent()), text);
        } else {
            qreal pos = cx;
            for (const QChar ch : text) {
                p.drawText(QPointF(pos, cy + fm.ascent()), QString(ch));
                pos += fm.horizontalAdvance(ch) + dc->textCharExtra;
            }
        }
    }
    // The background gets a mask of its own because a turned cell is not an upright rectangle, so
    // the box cannot simply be filled.
    if (opaque) {
        cellMask = QImage(box.size(), QImage::Format_Grayscale8);
        cellMask.fill(0);
        QPainter p(&cellMask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.left(), -box.top());
        p.rotate(angle);
        p.fillRect(cell, Qt::white);
    }
    Bitmap& b = *dc->bitmap;
    // Only the three colour bytes are kept; the high byte of a COLORREF is not part of the colour.
    const COLORREF fg = dc->textColor & 0xFFFFFF, bg = dc->bkColor & 0xFFFFFF;
    // Intersecting with the box also keeps the scan line and column indexes below inside the
    // masks.
    const QRegion clip = clipOf(*dc).intersected(QRect(ox, oy, box.width(), box.height()));
    for (const QRect& r : clip) {
        for (int py = r.top(); py <= r.bottom(); ++py) {
            const uchar* tm = textMask.constScanLine(py - oy);
            const uchar* cm = opaque ? cellMask.constScanLine(py - oy) : nullptr;
            for (int px = r.left(); px <= r.right(); ++px) {
                const int a = tm[px - ox];
                const bool inCell = cm && cm[px - ox];
                if (!a && !inCell)
                    continue;
                // Inside an opaque cell the glyph edges blend with the background colour, so the
                // old pixel need not be read.
                COLORREF under = inCell ? bg : readPixel(b, px, py);
                COLORREF out = under;
                // For a font without antialiasing, partial coverage counts as full, which keeps
                // its edges hard.
                if (a >= 255 || (a && !(font.styleStrategy() & QFont::PreferAntialias))) {
                    out = fg;
                } else if (a) {
                    // Adding 127 rounds to the nearest value: coverage 128 of 0 over 255 gives (0
                    // + 255 * 127 + 127) / 255 = 127.
                    auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
                    out = RGB(mix(GetRValue(fg), GetRValue(under)), mix(GetGValue(fg), GetGValue(under)),
                              mix(GetBValue(fg), GetBValue(under)));
                }
                writePixel(b, px, py, out);
            }
        }
    }
    // The whole mask box is reported, right and bottom exclusive, even where the clip held pixels
    // back.
    dc->notify(ox, oy, ox + box.width(), oy + box.height());
    return 1;
}

// Returns the height of all lines together. The rectangle is changed only under DT_CALCRECT.
int drawText(HDC h, const QString& textIn, RECT* rc, UINT format)
{
    DC* dc = lookupDC(h);
    if (!dc || !rc)
        return 0;
    QString text = textIn;
    // The & prefix marks a mnemonic: "&&" is a literal ampersand, a single & is dropped.
    if (!(format & DT_NOPREFIX)) {
        QString out;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&')) {
                // "A&&B&C" becomes "A&BC"; the extra step skips the second ampersand so that it is
                // not taken as a new prefix.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                    out += QLatin1Char('&'), ++i;
                continue;
            }
            out += text[i];
        }
        text = out;
    }
    // A tab becomes a fixed eight spaces, not a jump to the next tab stop.
    if (format & DT_EXPANDTABS)
        text.replace(QLatin1Char('\t'), QStringLiteral("        "));
    const QFont font = fontOf(h);
    const QFontMetrics fm(font);
    const int maxW = rc->right - rc->left;
    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString s = text;
        // The CR LF pair is replaced first so that it yields one space and not two.
        s.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        lines << s;
    } else {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& para : t.split(QLatin1Char('\n'))) {
            if (!(format & DT_WORDBREAK) || fm.horizontalAdvance(para) <= maxW) {
                lines << para;
                continue;
            }
            QString cur;
            for (const QString& word : para.split(QLatin1Char(' '))) {
                const QString trial = cur.isEmpty() ? word : cur + QLatin1Char(' ') + word;
                // Words are added while the line still fits. With words of 40, a space of 5 and a
                // width of 100, two words make 85 and the third starts a new line. A word wider
                // than the rectangle stays whole on its own line, since an empty line is never
                // flushed.
                if (!cur.isEmpty() && fm.horizontalAdvance(trial) > maxW) {
                    lines << cur;
                    cur = word;
                } else {
                    cur = trial;
                }
            }
            lines << cur;
        }
    }
    const int lineH = fm.height();
    const int total = lineH * static_cast<int>(lines.size());
    // Measuring ends here, before the clip or the surface is touched. Left and top stay, and the
    // width becomes that of the widest line.
    if (format & DT_CALCRECT) {
        int w = 0;
        for (const QString& l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        rc->right = rc->left + w;
        rc->bottom = rc->top + total;
        return total;
    }
    int top = rc->top;
    // Only single-line text is placed vertically; other text starts at the top. A line of 16
    // centred in a height of 30 starts 7 pixels down.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rc->top + (rc->bottom - rc->top - lineH) / 2;
        else if (format & DT_BOTTOM)
            top = rc->bottom - lineH;
    }
    HRGN saved = nullptr;
    const bool clipIt = !(format & DT_NOCLIP);
    if (clipIt) {
        saved = CreateRectRgn(0, 0, 0, 0);
        // Only a result of 1 means that a clip region was set and copied. Otherwise the null
        // handle stands for "no clip", and selecting it at the end removes the one made here.
        if (GetClipRgn(h, saved) != 1) {
            DeleteObject(saved);
            saved = nullptr;
        }
        IntersectClipRect(h, rc->left, rc->top, rc->right, rc->bottom);
    }
    // The loop works out the left and top of each line itself. The caller's alignment would shift
    // the lines again, and TA_UPDATECP would make textOut ignore the coordinates.
    const UINT savedAlign = dc->textAlign;
    dc->textAlign = TA_LEFT | TA_TOP;
    for (const QString& l0 : lines) {
        QString l = l0;
        if ((format & DT_END_ELLIPSIS) && fm.horizontalAdvance(l) > maxW)
            l = fm.elidedText(l, Qt::ElideRight, maxW);
        const int w = fm.horizontalAdvance(l);
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (maxW - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        textOut(h, x, top, l);
        top += lineH;
    }
    dc->textAlign = savedAlign;
    if (clipIt) {
        SelectClipRgn(h, saved);
        if (saved)
            DeleteObject(saved);
    }
    return total;
}

} // namespace gdi

using namespace gdi;

extern "C" {

HFONT CreateFontIndirectA(const LOGFONTA* lf)
{
    if (!lf)
        return nullptr;
    // One byte longer than the field and zeroed, so a name that fills all of lfFaceName still ends
    // in a zero.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf->lfFaceName, LF_FACESIZE);
    return createFont(*lf, fromAnsi(face, -1));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A null face turns into an empty name, which realiseFont replaces with its default.
    return createFont(lf, fromAnsi(face, -1));
}

UINT SetTextAlign(HDC h, UINT align)
{
    DC* dc = peekDC(h);
    if (!dc)
        return 0xFFFFFFFF; // GDI_ERROR
    const UINT old = dc->textAlign;
    dc->textAlign = align;
    return old;
}

UINT GetTextAlign(HDC h)
{
    DC* dc = peekDC(h);
    return dc ? dc->textAlign : 0xFFFFFFFF;
}

// Zero and negative spacings can be stored, so failure is reported as the smallest int.
int SetTextCharacterExtra(HDC h, int extra)
{
    DC* dc = peekDC(h);
    if (!dc)
        return static_cast<int>(0x80000000);
    const int old = dc->textCharExtra;
    dc->textCharExtra = extra;
    return old;
}

namespace {
// Declared ahead because the TextOut functions stand before its definition.
BOOL extTextOut(HDC h, int x, int y, UINT options, const RECT* rc, const QString& text, const int* dx);
} // namespace

BOOL TextOutA(HDC h, int x, int y, const char* text, int length)
{
    // Refusing a negative length keeps these calls from reaching the run-to-terminator rule of the
    // converters. Null text passes with a length of 0.
    if (length < 0 || (!text && length > 0))
        return 0;
    return extTextOut(h, x, y, 0, nullptr, fromAnsi(text, length), nullptr);
}

BOOL TextOutW(HDC h, int x, int y, const uint16_t* text, int length)
{
    if (length < 0 || (!text && length > 0))
        return 0;
    return extTextOut(h, x, y, 0, nullptr, fromWide(text, length), nullptr);
}

namespace {

// Text whose characters stand at the given spacings: character i starts at the sum of the
// spacings before it, along the baseline (turned by the font's escapement).
BOOL spacedTextOut(HDC h, DC& dc, int x, int y, const QString& text, const int* dx)
{
    // The spacings must hold one entry for each UTF-16 unit of the text. The sum is kept in 64
    // bits so that adding them cannot overflow an int.
    long long total = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        total += dx[i];
    const UINT align = dc.textAlign, ha = align & TA_CENTER;
    if (align & TA_UPDATECP) {
        x = dc.position.x;
        y = dc.position.y;
    }
    // Spacings of 10, 10 and 12 total 32, so the first character starts at -32 when right-aligned
    // and at -16 when centred.
    const double start = ha == TA_RIGHT ? -double(total) : ha == TA_CENTER ? -double(total) / 2 : 0;
    const double a = escapementOf(h) / 10.0 * 3.14159265358979323846 / 180.0;
    // The unit step along the baseline. Its y part is negated because surface y grows downwards
    // while the escapement turns counter-clockwise.
    const double cx = std::cos(a), cy = -std::sin(a);
    // Each character goes out left-aligned at its own point, so the horizontal bits and
    // TA_UPDATECP are cleared; the vertical alignment still applies.
    dc.textAlign = align & ~UINT(TA_CENTER | TA_UPDATECP);
    long long at = 0;
    BOOL ok = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double pos = start + double(at);
        // The offset is rounded from the running sum, so rounding errors do not pile up along a
        // turned line.
        ok &= textOut(h, x + int(std::lround(pos * cx)), y + int(std::lround(pos * cy)), QString(text[i]));
        at += dx[i];
    }
    dc.textAlign = align;
    // The position moves once by the sum of the spacings, since the single calls above were kept
    // from moving it.
    if (align & TA_UPDATECP) {
        if (ha == TA_LEFT)
            dc.position.x += int(total);
        else if (ha == TA_RIGHT)
            dc.position.x -= int(total);
    }
    return ok;
}

BOOL extTextOut(HDC h, int x, int y, UINT options, const RECT* rc, const QString& text, const int* dx)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    // When the context needs logical handling the whole call goes there, background rectangle and
    // clipping included.
    if (logical::needed(*dc))
        return logical::extTextOut(h, *dc, x, y, options, rc, text, dx);
    // The fill comes before the text so as not to cover it, and happens even when the text is
    // empty.
    if (rc && (options & ETO_OPAQUE)) {
        HBRUSH b = CreateSolidBrush(dc->bkColor);
        FillRect(h, rc, b);
        DeleteObject(b);
    }
    auto draw = [&] { return dx && !text.isEmpty() ? spacedTextOut(h, *dc, x, y, text, dx) : textOut(h, x, y, text); };
    if (!rc || !(options & ETO_CLIPPED))
        return draw();
    // IntersectClipRect narrows the context's own clip, so the state is saved around the drawing.
    const int saved = SaveDC(h);
    IntersectClipRect(h, rc->left, rc->top, rc->right, rc->bottom);
    const BOOL ok = draw();
    RestoreDC(h, saved);
    return ok;
}

} // namespace

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT* rc, const char* text, UINT length, const int* dx)
{
    // The cast makes a length of 0xFFFFFFFF into -1, which the converter reads as "up to the
    // terminating zero".
    return extTextOut(h, x, y, options, rc, fromAnsi(text, static_cast<int>(length)), dx);
}

BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rc, const uint16_t* text, UINT length, const int* dx)
{
    return extTextOut(h, x, y, options, rc, fromWide(text, static_cast<int>(length)), dx);
}

BOOL GetTextExtentPoint32A(HDC h, const char* text, int length, SIZE* size)
{
    // On failure the caller's size is left unwritten.
    if (!peekDC(h) || !size || length < 0)
        return 0;
    *size = textExtent(h, fromAnsi(text, length));
    return 1;
}

BOOL GetTextExtentPoint32W(HDC h, const uint16_t* text, int length, SIZE* size)
{
    if (!peekDC(h) || !size || length < 0)
        return 0;
    *size = textExtent(h, fromWide(text, length));
    return 1;
}

BOOL GetTextMetricsA(HDC h, TEXTMETRICA* tm)
{
    DC* dc = peekDC(h);
    if (!dc || !tm)
        return 0;
    const QFont f = fontOf(h);
    const QFontMetrics fm(f);
    // Fields not set below, such as tmOverhang, report zero, and so does the character set when no
    // font is selected.
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // The part of the cell above the nominal character size: a height of 19 at 16 pixels gives 3.
    tm->tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = f.weight();
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.italic() ? 1 : 0;
    tm->tmUnderlined = f.underline() ? 1 : 0;
    tm->tmStruckOut = f.strikeOut() ? 1 : 0;
    tm->tmPitchAndFamily = QFontInfo(f).fixedPitch() ? 0 : 1; // TMPF_FIXED_PITCH set means variable
    // The character set is the one the logical font asked for, not a property of the realised
    // face.
    if (Font* lf = lookupAs<Font>(dc->font, OBJ_FONT))
        tm->tmCharSet = lf->log.lfCharSet;
    return 1;
}

int GetTextFaceA(HDC h, int size, char* face)
{
    if (!peekDC(h))
        return 0;
    const QString family = QFontInfo(fontOf(h)).family();
    const QByteArray ansi = vb::encodeCodePageLossy(family, kAnsiCodePage);
    // A null buffer asks for the size needed, with the terminating zero: 6 for "Arial". A buffer
    // of 4 receives "Ari" and the result is 3.
    if (!face)
        return static_cast<int>(ansi.size()) + 1;
    if (size <= 0)
        return 0;
    const int n = std::min(static_cast<int>(ansi.size()), size - 1);
    std::memcpy(face, ansi.constData(), static_cast<size_t>(n));
    face[n] = 0;
    return n;
}

int DrawTextA(HDC h, const char* text, int length, RECT* rc, UINT format)
{
    // A length of -1 passes through the converter, so zero-terminated text works here, unlike in
    // TextOutA.
    return drawText(h, fromAnsi(text, length), rc, format);
}

int DrawTextW(HDC h, const uint16_t* text, int length, RECT* rc, UINT format)
{
    return drawText(h, fromWide(text, length), rc, format);
}

} // extern "C"
