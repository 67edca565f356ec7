/*
 * Converts between Font and QFont and moves fonts on and off widgets; the character set goes
 * through fontCharset() and setFontCharset(), as a QFont has no place for it.
 */
#include "platform/forms/Font.h"

#include "platform/forms/FontCharset.h"

#include <QApplication>
#include <QWidget>
#include <cmath>

namespace forms {

QFont Font::toQFont() const
{
    QFont f(Name);
    // Qt wants a point size above zero, so zero or less becomes 8.25.
    f.setPointSizeF(Size > 0 ? Size : 8.25);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(Strikethru);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

Font Font::fromQFont(const QFont& q, int charset)
{
    Font f;
    f.Name = q.family();
    // pointSizeF() is -1 for a font that was set in pixels; 0.75 is 72/96, so 16 pixels give 12
    // points.
    f.Size = static_cast<float>(q.pointSizeF() > 0 ? q.pointSizeF() : q.pixelSize() * 0.75);
    f.Bold = q.bold();
    f.Italic = q.italic();
    f.Underline = q.underline();
    f.Strikethru = q.strikeOut();
    f.Charset = charset;
    return f;
}

Font fontOf(const QWidget* w)
{
    if (!w) return Font::fromQFont(QApplication::font());
    return Font::fromQFont(w->font(), fontCharset(w));
}

void setFont(QWidget* w, const Font& f)
{
    if (!w) return;
    w->setFont(f.toQFont());
    setFontCharset(w, f.Charset);
}

Font ambientFont(const QWidget* control)
{
    const QWidget* host = control ? control->parentWidget() : nullptr;
    if (!host) return Font::fromQFont(QApplication::font());
    return fontOf(host);
}

} // namespace forms
