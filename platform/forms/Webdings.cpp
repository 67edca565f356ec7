/*
 * Draws symbol characters as simple shapes in a row of equal square cells. webdingsCell turns the
 * point size into the cell's side, drawWebdings centres the row and walks through the text, and
 * drawShape fills in one cell. Characters without a shape are drawn as text in their cell.
 * renderWebdings runs the same drawing on an image made to fit the row.
 */
#include "platform/forms/Webdings.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace forms {

bool isWebdingsFace(const QString& fontName) { return fontName.trimmed().compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0; }

bool hasWebdingsShape(QChar c)
{
    switch (c.unicode()) {
    case '3': case '4': case '5': case '6': case '<': case '=': case 'r': return true;
    default: return false;
    }
}

// 9 points give 12 pixels, and 10 points give 13.33, rounded to 13. The floor of 1 keeps a cell
// from vanishing.
double webdingsCell(double pointSize) { return std::max(1.0, std::round(pointSize * 96.0 / 72.0)); }

// Shapes are built around the cell's rounded centre from h, half the shape's size. A cell of 20
// gives s = 12 and h = 6, so "4" is 6 wide and 12 high, while "5" is 12 wide and 6 high. The
// triangles share the polygon drawing at the end; the other shapes draw themselves and return.
static void drawShape(QPainter& p, QChar c, const QRectF& cell, const QColor& color)
{
    // The shapes take the middle of the cell, as the face's glyphs do (about 60 %).
    const double s = std::max(3.0, std::round(std::min(cell.width(), cell.height()) * 0.6));
    const double cx = std::round(cell.center().x()), cy = std::round(cell.center().y());
    const double h = s / 2;
    QPolygonF poly;
    switch (c.unicode()) {
    case '3': poly << QPointF(cx + h / 2, cy - h) << QPointF(cx + h / 2, cy + h) << QPointF(cx - h / 2, cy); break;
    case '4': poly << QPointF(cx - h / 2, cy - h) << QPointF(cx - h / 2, cy + h) << QPointF(cx + h / 2, cy); break;
    case '5': poly << QPointF(cx - h, cy + h / 2) << QPointF(cx + h, cy + h / 2) << QPointF(cx, cy - h / 2); break;
    case '6': poly << QPointF(cx - h, cy - h / 2) << QPointF(cx + h, cy - h / 2) << QPointF(cx, cy + h / 2); break;
    case '<': p.fillRect(QRectF(cx - h * 0.8, cy - h * 0.8, h * 1.6, h * 1.6), color); return;
    case '=':
        p.setPen(color);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(cx - h * 0.8, cy - h * 0.8, h * 1.6, h * 1.6));
        return;
    case 'r':
        // The stroke grows with the shape: s = 12 gives a pen 2 wide, and small shapes keep at
        // least 1.
        p.setPen(QPen(color, std::max(1.0, std::round(s / 6))));
        p.drawLine(QPointF(cx - h * 0.7, cy - h * 0.7), QPointF(cx + h * 0.7, cy + h * 0.7));
        p.drawLine(QPointF(cx - h * 0.7, cy + h * 0.7), QPointF(cx + h * 0.7, cy - h * 0.7));
        return;
    default: return;
    }
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(poly);
}

void drawWebdings(QPainter& p, const QRectF& rect, const QString& text, double pointSize, const QColor& color)
{
    if (text.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const double cell = webdingsCell(pointSize);
    const double total = cell * text.size();
    // Two cells of 12 in a rectangle 100 wide start 38 from its left. A row wider than the
    // rectangle sticks out equally on both sides, as nothing clips it.
    double x = rect.left() + (rect.width() - total) / 2;
    const double y = rect.top() + (rect.height() - cell) / 2;
    for (QChar c : text) {
        const QRectF r(x, y, cell, cell);
        if (hasWebdingsShape(c)) {
            drawShape(p, c, r, color);
        } else {
            p.setPen(color);
            // pointSize sets only the cell here; the letter's size comes from the painter's font.
            p.drawText(r, Qt::AlignCenter, QString(c));
        }
        x += cell;
    }
    p.restore();
}

QImage renderWebdings(const QString& text, double pointSize, const QColor& color)
{
    const int cell = static_cast<int>(webdingsCell(pointSize));
    // An empty text still gets a width of 1, since a QImage of zero width is null and cannot be
    // painted on.
    QImage img(std::max(1, cell * static_cast<int>(text.size())), cell, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawWebdings(p, QRectF(0, 0, img.width(), img.height()), text, pointSize, color);
    return img;
}

} // namespace forms
