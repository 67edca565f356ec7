#pragma once
// The symbol glyphs that controls and dialogs show in the face "Webdings". No such face exists
// here, so each glyph is drawn as the shape it stands for:
//   "3" a left triangle, "4" a right (play) triangle, "5" an up triangle, "6" a down triangle,
//   "<" a square (stop), "=" a square outline, "r" a cross (close).
// One helper serves every caption in that face; a text with other characters falls back to
// plain text in the painter's font.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace forms {

bool isWebdingsFace(const QString& fontName);
bool hasWebdingsShape(QChar c);

// Draws the glyphs of `text` side by side, centred in `rect`, each in a cell of the font's
// em size (pointSize in points at 96 dots per inch), filled with `color`. Nothing is antialiased.
void drawWebdings(QPainter& p, const QRectF& rect, const QString& text, double pointSize, const QColor& color);

// The glyphs on a transparent picture of one cell per character (for button icons).
QImage renderWebdings(const QString& text, double pointSize, const QColor& color);

// The size in pixels of one glyph cell for a point size (the em square at 96 dots per inch).
double webdingsCell(double pointSize);

} // namespace forms
