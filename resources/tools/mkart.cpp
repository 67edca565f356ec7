// Draws the program's pictures into the program folder's art/ folder: the toolbar button
// pictures, the menu picture strip, the tool-button pictures, the tool pointers, the colour
// picker's cross, the swap picture, the colour palette, the background texture, the about
// box's background, the page buttons of the options window, the icons of the new-image and
// stretch dialogs and the gradient dialog's colour strip.
//
// Every picture is one drawing function on a 16 x 16 grid; the 13-pixel menu pieces use the
// same functions with the grid mapped onto 13 pixels, so a command looks the same in its
// toolbar and in its menu. Drawing is done without antialiasing, with 1-pixel outlines, in
// the small palette below.
//
// Usage: mkart <art folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ---- the palette -----------------------------------------------------------------------
const QColor K(0, 0, 0);          // outlines
const QColor W(255, 255, 255);
const QColor G1(192, 192, 192);   // light grey
const QColor G2(128, 128, 128);   // dark grey
const QColor Y(255, 216, 0);      // yellow
const QColor Yd(200, 150, 0);     // dark yellow
const QColor B(0, 64, 192);       // blue
const QColor Bn(0, 0, 128);       // navy (title bars)
const QColor Bl(128, 176, 255);   // light blue
const QColor R(208, 0, 0);        // red
const QColor Gr(0, 150, 0);       // green
const QColor Br(140, 80, 20);     // brown
const QColor Pk(255, 140, 170);   // pink (erasers)
const QColor Wd(250, 210, 150);   // wood

// The back colour the transparent pixels of the menu strip carry, so that a copy of the strip
// without its alpha channel shows the menu's grey.
constexpr QRgb kMenuBack = 0x00C0C0C0;

// ---- a drawing surface with a 16 x 16 grid ------------------------------------------------
class Pic {
public:
    // Draws into img at (ox, oy) in a square of `size` pixels.
    Pic(QImage& img, int ox, int oy, int size, bool mirror = false)
        : p_(&img), ox_(ox), oy_(oy), s_(size), mirror_(mirror)
    {
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setClipRect(ox, oy, size, size);
    }

    // Grid coordinate -> pixel.
    int X(double v) const
    {
        if (mirror_) v = 15 - v;
        return ox_ + int(std::floor(v * (s_ - 1) / 15.0 + 0.5));
    }
    int Yc(double v) const { return oy_ + int(std::floor(v * (s_ - 1) / 15.0 + 0.5)); }
    QPoint P(double x, double y) const { return {X(x), Yc(y)}; }
    int size() const { return s_; }

    void px(double x, double y, const QColor& c) { fill(x, y, x, y, c); }

    // A filled box between two corners, both included.
    void fill(double x1, double y1, double x2, double y2, const QColor& c)
    {
        const QRect r = QRect(P(x1, y1), P(x2, y2)).normalized();
        p_.fillRect(r, c);
    }

    // A box with a 1-pixel outline and an optional fill.
    void rect(double x1, double y1, double x2, double y2, const QColor& outline, const QColor& inside = QColor())
    {
        const QRect r = QRect(P(x1, y1), P(x2, y2)).normalized();
        if (inside.isValid()) p_.fillRect(r, inside);
        p_.setPen(QPen(outline, 0));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // A dashed box: 2 pixels on, 2 off, in two colours.
    void dashed(double x1, double y1, double x2, double y2, const QColor& a, const QColor& b)
    {
        const QRect r = QRect(P(x1, y1), P(x2, y2)).normalized();
        std::vector<QPoint> ring;
        for (int x = r.left(); x <= r.right(); ++x) ring.emplace_back(x, r.top());
        for (int y = r.top() + 1; y <= r.bottom(); ++y) ring.emplace_back(r.right(), y);
        for (int x = r.right() - 1; x >= r.left(); --x) ring.emplace_back(x, r.bottom());
        for (int y = r.bottom() - 1; y > r.top(); --y) ring.emplace_back(r.left(), y);
        for (size_t i = 0; i < ring.size(); ++i) {
            const QColor& c = (i / 2) % 2 ? b : a;
            if (c.isValid()) p_.fillRect(QRect(ring[i], QSize(1, 1)), c);
        }
    }

    void line(double x1, double y1, double x2, double y2, const QColor& c, int width = 1)
    {
        QPen pen(c, width == 1 ? 0 : width * s_ / 16.0);
        pen.setCapStyle(width == 1 ? Qt::SquareCap : Qt::RoundCap);
        p_.setPen(pen);
        p_.drawLine(P(x1, y1), P(x2, y2));
    }

    void dashLine(double x1, double y1, double x2, double y2, const QColor& c)
    {
        QPen pen(c, 0, Qt::CustomDashLine);
        pen.setDashPattern({2, 2});
        p_.setPen(pen);
        p_.drawLine(P(x1, y1), P(x2, y2));
    }

    void poly(std::initializer_list<QPointF> pts, const QColor& outline, const QColor& inside = QColor())
    {
        QPolygon pg;
        for (const QPointF& q : pts) pg << P(q.x(), q.y());
        p_.setPen(outline.isValid() ? QPen(outline, 0) : QPen(Qt::NoPen));
        p_.setBrush(inside.isValid() ? QBrush(inside) : QBrush(Qt::NoBrush));
        p_.drawPolygon(pg);
    }

    void dashedPoly(std::initializer_list<QPointF> pts, const QColor& c)
    {
        QPolygon pg;
        for (const QPointF& q : pts) pg << P(q.x(), q.y());
        QPen pen(c, 0, Qt::CustomDashLine);
        pen.setDashPattern({2, 2});
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        p_.drawPolygon(pg);
    }

    void ellipse(double x1, double y1, double x2, double y2, const QColor& outline, const QColor& inside = QColor(),
                 int width = 1)
    {
        const QRect r = QRect(P(x1, y1), P(x2, y2)).normalized();
        p_.setPen(outline.isValid() ? QPen(outline, width == 1 ? 0 : width) : QPen(Qt::NoPen));
        p_.setBrush(inside.isValid() ? QBrush(inside) : QBrush(Qt::NoBrush));
        p_.drawEllipse(r.adjusted(0, 0, -1, -1));
    }

    // A pie between two corners, angles in degrees counter-clockwise from 3 o'clock.
    void pie(double x1, double y1, double x2, double y2, int start, int span, const QColor& inside)
    {
        const QRect r = QRect(P(x1, y1), P(x2, y2)).normalized();
        p_.setPen(Qt::NoPen);
        p_.setBrush(inside);
        if (mirror_) start = 180 - start - span;
        p_.drawPie(r.adjusted(0, 0, -1, -1), start * 16, span * 16);
    }

    void arc(double x1, double y1, double x2, double y2, int start, int span, const QColor& c, int width)
    {
        const QRect r = QRect(P(x1, y1), P(x2, y2)).normalized();
        QPen pen(c, width == 1 ? 0 : width * s_ / 16.0);
        pen.setCapStyle(Qt::FlatCap);
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        if (mirror_) start = 180 - start - span;
        p_.drawArc(r.adjusted(0, 0, -1, -1), start * 16, span * 16);
    }

    QPainter& painter() { return p_; }

private:
    QPainter p_;
    int ox_, oy_, s_;
    bool mirror_;
};

using Draw = std::function<void(Pic&)>;

// ---- shared parts ----------------------------------------------------------------------

void page(Pic& g, double x1, double y1, double x2, double y2)
{
    g.poly({{x1, y1}, {x2 - 3, y1}, {x2, y1 + 3}, {x2, y2}, {x1, y2}}, K, W);
    g.line(x2 - 3, y1, x2 - 3, y1 + 3, K);
    g.line(x2 - 3, y1 + 3, x2, y1 + 3, K);
}

void floppy(Pic& g, double x1, double y1, double x2, double y2)
{
    g.rect(x1, y1, x2, y2, K, B);
    const double w = x2 - x1;
    g.rect(x1 + w * 0.22, y1, x2 - w * 0.22, y1 + (y2 - y1) * 0.4, K, W);
    g.rect(x1 + w * 0.22, y2 - (y2 - y1) * 0.3, x2 - w * 0.22, y2, K, G1);
}

void folder(Pic& g)
{
    g.poly({{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}}, K, Yd);
    g.poly({{3, 7}, {15, 7}, {13, 13}, {1, 13}}, K, Y);
}

void monitor(Pic& g, const QColor& screen)
{
    g.rect(1, 1, 14, 11, K, G1);
    g.fill(3, 3, 12, 9, screen);
    g.fill(6, 12, 9, 12, K);
    g.rect(3, 13, 12, 15, K, G2);
}

void window(Pic& g, double x1, double y1, double x2, double y2, const QColor& title)
{
    g.rect(x1, y1, x2, y2, K, W);
    g.fill(x1 + 1, y1 + 1, x2 - 1, y1 + 2, title);
}

// The mouse pointer's arrow with its tip at (x, y).
void arrow(Pic& g, double x, double y)
{
    g.poly({{x, y}, {x, y + 8}, {x + 2, y + 6}, {x + 4, y + 9}, {x + 5, y + 8}, {x + 3, y + 5}, {x + 6, y + 5}}, K, W);
}

// A short arrowhead at (x, y) pointing in direction (dx, dy), each -1, 0 or 1.
void head(Pic& g, double x, double y, int dx, int dy, const QColor& c)
{
    if (dx && dy) {
        g.line(x, y, x - 3 * dx, y, c);
        g.line(x, y, x, y - 3 * dy, c);
    } else if (dx) {
        g.poly({{x, y}, {x - 3.0 * dx, y - 3}, {x - 3.0 * dx, y + 3}}, c, c);
    } else {
        g.poly({{x, y}, {x - 3, y - 3.0 * dy}, {x + 3, y - 3.0 * dy}}, c, c);
    }
}

// ---- File ------------------------------------------------------------------------------

void drawNew(Pic& g)
{
    page(g, 2, 1, 12, 15);
    g.line(13, 0, 13, 4, Yd);
    g.line(11, 2, 15, 2, Yd);
}

void drawOpen(Pic& g) { folder(g); }

void drawSave(Pic& g)
{
    floppy(g, 1, 1, 14, 14);
    g.fill(9, 11, 10, 13, B);
}

void drawSaveAs(Pic& g)
{
    floppy(g, 0, 0, 11, 11);
    // a pencil writing a new name
    g.poly({{8, 13}, {13, 8}, {15, 10}, {10, 15}}, K, Y);
    g.poly({{8, 13}, {10, 15}, {7, 15}}, K, Wd);
}

void drawPrint(Pic& g)
{
    g.rect(4, 1, 11, 6, K, W);
    g.rect(1, 6, 14, 12, K, G1);
    g.line(3, 9, 12, 9, K);
    g.px(12, 7, Gr);
    g.rect(4, 10, 11, 15, K, W);
    g.line(6, 12, 9, 12, G2);
}

void drawBrowse(Pic& g)
{
    g.rect(0, 0, 6, 6, K, Bl);
    g.rect(9, 0, 15, 6, K, Gr);
    g.rect(0, 9, 6, 15, K, R);
    g.rect(9, 9, 15, 15, K, Y);
}

void drawReopen(Pic& g)
{
    folder(g);
    g.arc(7, 0, 14, 7, 0, 270, Gr, 2);
    head(g, 14, 3, 0, 1, Gr);
}

void drawNothing(Pic&) {}

void drawExit(Pic& g)
{
    g.rect(2, 1, 9, 15, K, Br);
    g.px(7, 8, Y);
    g.line(9, 8, 15, 8, R, 2);
    head(g, 15, 8, 1, 0, R);
}

// ---- Edit ------------------------------------------------------------------------------

void drawUndo(Pic& g)
{
    g.arc(3, 4, 14, 15, -90, 180, B, 3);
    g.line(5, 4, 9, 4, B, 3);
    g.poly({{5, 0}, {0, 4.5}, {5, 9}}, B, B);
}

void drawRedoMirrored(Pic& g) { drawUndo(g); }

void drawCut(Pic& g)
{
    g.line(5, 9, 11, 0, G2, 2);
    g.line(10, 9, 4, 0, K, 2);
    g.ellipse(0, 9, 6, 15, K, W, 2);
    g.ellipse(9, 9, 15, 15, K, W, 2);
}

void drawCopy(Pic& g)
{
    page(g, 0, 0, 9, 11);
    page(g, 6, 4, 15, 15);
}

void drawPaste(Pic& g)
{
    g.rect(1, 2, 12, 15, K, Br);
    g.rect(4, 0, 9, 3, K, G1);
    page(g, 7, 6, 15, 15);
}

void drawDelete(Pic& g)
{
    g.line(3, 3, 12, 12, R, 3);
    g.line(12, 3, 3, 12, R, 3);
}

void drawSelectAll(Pic& g)
{
    g.dashed(0, 0, 15, 15, K, QColor());
    g.rect(3, 3, 12, 12, K, Bl);
}

// ---- View ------------------------------------------------------------------------------

void drawFullScreen(Pic& g)
{
    g.rect(0, 1, 15, 14, K, Bl);
    for (int mx : {0, 1})
        for (int my : {0, 1}) {
            const double x = mx ? 12 : 3, y = my ? 11 : 4;
            const int dx = mx ? 1 : -1, dy = my ? 1 : -1;
            g.line(x, y, x - 2 * dx, y, W);
            g.line(x, y, x, y - 2 * dy, W);
        }
}

void drawPanels(Pic& g)
{
    g.rect(0, 0, 15, 15, K, W);
    g.fill(1, 1, 14, 3, G1);
    g.fill(1, 4, 3, 14, G1);
    g.fill(12, 4, 14, 14, G1);
    g.line(1, 3, 14, 3, G2);
}

// ---- Picture ---------------------------------------------------------------------------

void drawStretch(Pic& g)
{
    g.rect(5, 5, 10, 10, K, Bl);
    for (int mx : {0, 1})
        for (int my : {0, 1}) {
            const double cx = mx ? 10 : 5, cy = my ? 10 : 5, fx = mx ? 15 : 0, fy = my ? 15 : 0;
            g.line(cx, cy, fx, fy, K);
            g.line(fx, fy, fx + (mx ? -3 : 3), fy, K);
            g.line(fx, fy, fx, fy + (my ? -3 : 3), K);
        }
}

void drawCanvasSize(Pic& g)
{
    g.dashed(0, 0, 15, 15, K, QColor());
    g.rect(0, 0, 9, 9, K, Gr);
    g.line(10, 10, 14, 14, K);
    head(g, 14, 14, 1, 1, K);
}

void drawSetSize(Pic& g)
{
    g.rect(4, 4, 15, 15, K, W);
    g.line(4, 1, 15, 1, R);
    g.line(4, 0, 4, 2, R);
    g.line(15, 0, 15, 2, R);
    g.line(1, 4, 1, 15, R);
    g.line(0, 4, 2, 4, R);
    g.line(0, 15, 2, 15, R);
}

void drawFlip(Pic& g)
{
    g.poly({{2, 6}, {13, 6}, {7.5, 0}}, K, B);
    g.poly({{2, 9}, {13, 9}, {7.5, 15}}, K, W);
    g.dashLine(0, 7.5, 15, 7.5, G2);
}

void drawMirror(Pic& g)
{
    g.poly({{6, 2}, {6, 13}, {0, 7.5}}, K, B);
    g.poly({{9, 2}, {9, 13}, {15, 7.5}}, K, W);
    g.dashLine(7.5, 0, 7.5, 15, G2);
}

void drawRotate(Pic& g)
{
    g.arc(2, 2, 13, 13, 90, 270, B, 2);
    g.poly({{7.5, -1}, {11, 2}, {7.5, 5}}, B, B);
}

void drawInvert(Pic& g)
{
    g.ellipse(1, 1, 14, 14, QColor(), W);
    g.pie(1, 1, 14, 14, 90, 180, K);
    g.ellipse(1, 1, 14, 14, K);
}

void drawBrightness(Pic& g)
{
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        g.line(7.5 + 5 * std::cos(a), 7.5 + 5 * std::sin(a), 7.5 + 7.5 * std::cos(a), 7.5 + 7.5 * std::sin(a), Yd);
    }
    g.ellipse(4, 4, 11, 11, K, Y);
    g.pie(4, 4, 11, 11, 270, 180, Yd); // the half that is dimmer: contrast
    g.ellipse(4, 4, 11, 11, K);
}

void drawClear(Pic& g)
{
    g.rect(0, 2, 11, 13, K, W);
    g.line(15, 0, 10, 8, Br, 2);
    g.poly({{7, 8}, {12, 8}, {13, 15}, {5, 15}}, K, Y);
    g.line(8, 10, 8, 14, Yd);
    g.line(10, 10, 10, 14, Yd);
}

void drawGradient(Pic& g)
{
    const int x1 = g.X(1), x2 = g.X(14);
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
        const double t = double(x - std::min(x1, x2)) / std::max(1, std::abs(x2 - x1));
        const QColor c(int(B.red() + (255 - B.red()) * t), int(B.green() + (255 - B.green()) * t),
                       int(B.blue() + (255 - B.blue()) * t));
        g.painter().fillRect(QRect(x, g.Yc(2), 1, g.Yc(13) - g.Yc(2) + 1), c);
    }
    g.rect(1, 2, 14, 13, K);
}

void drawWallpaper(Pic& g)
{
    monitor(g, Bl);
    g.poly({{3, 9}, {6, 5}, {9, 9}}, QColor(), Gr);
    g.poly({{6, 9}, {10, 4}, {12, 9}}, QColor(), Gr);
    g.px(11, 3, Y);
}

// ---- Capture ---------------------------------------------------------------------------

void drawWholeScreen(Pic& g) { monitor(g, Bl); }

void drawActiveWindow(Pic& g)
{
    g.rect(0, 1, 15, 14, K, W);
    g.fill(1, 2, 14, 4, Bn);
    g.px(13, 3, W);
    g.fill(2, 6, 13, 12, Bl);
}

void drawWindowElement(Pic& g)
{
    window(g, 0, 0, 13, 12, G2);
    g.rect(2, 5, 8, 8, K, G1);
    arrow(g, 7, 6);
}

void drawRegion(Pic& g)
{
    g.dashed(0, 0, 15, 15, K, W);
    g.line(7.5, 4, 7.5, 11, R);
    g.line(4, 7.5, 11, 7.5, R);
}

void drawClientArea(Pic& g)
{
    g.rect(0, 1, 15, 14, K, G1);
    g.fill(1, 2, 14, 4, Bn);
    g.fill(2, 6, 13, 12, Bl);
    g.dashed(2, 6, 13, 12, R, QColor());
}

void drawFreeRegion(Pic& g)
{
    g.poly({{2, 6}, {7, 1}, {14, 4}, {12, 14}, {5, 12}, {0, 14}}, QColor(), Bl);
    g.dashedPoly({{2, 6}, {7, 1}, {14, 4}, {12, 14}, {5, 12}, {0, 14}}, K);
}

// ---- Windows ---------------------------------------------------------------------------

void drawCascade(Pic& g)
{
    window(g, 0, 0, 9, 8, G2);
    window(g, 3, 3, 12, 11, G2);
    window(g, 6, 6, 15, 15, Bn);
}

void drawTileHorizontal(Pic& g)
{
    window(g, 0, 0, 15, 7, Bn);
    window(g, 0, 8, 15, 15, G2);
}

void drawTileVertical(Pic& g)
{
    window(g, 0, 0, 7, 15, Bn);
    window(g, 8, 0, 15, 15, G2);
}

void drawSettings(Pic& g)
{
    // a gear: twelve points alternating between the teeth and the gaps
    QPolygonF pts;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8 + M_PI / 16;
        const double r = (i / 2) % 2 ? 5.0 : 7.6;
        pts << QPointF(7.5 + r * std::cos(a), 7.5 + r * std::sin(a));
    }
    QPolygon pg;
    for (const QPointF& q : pts) pg << g.P(q.x(), q.y());
    g.painter().setPen(QPen(K, 0));
    g.painter().setBrush(G1);
    g.painter().drawPolygon(pg);
    g.ellipse(5, 5, 10, 10, K, W);
}

void drawCloseAll(Pic& g)
{
    window(g, 4, 0, 15, 9, G2);
    window(g, 0, 4, 11, 15, Bn);
    g.line(3, 8, 8, 13, R, 2);
    g.line(8, 8, 3, 13, R, 2);
}

// ---- Help ------------------------------------------------------------------------------

void drawHelp(Pic& g)
{
    g.ellipse(0, 0, 15, 15, K, B);
    g.line(5, 5, 6, 4, W, 2);
    g.line(6, 4, 9, 4, W, 2);
    g.line(9, 4, 10, 6, W, 2);
    g.line(10, 6, 8, 8, W, 2);
    g.line(8, 8, 8, 9, W, 2);
    g.fill(7, 11, 8, 12, W);
}

void drawAbout(Pic& g)
{
    g.ellipse(0, 0, 15, 15, K, B);
    g.fill(7, 3, 8, 4, W);
    g.fill(7, 6, 8, 12, W);
    g.fill(6, 12, 9, 12, W);
}

void drawWebSite(Pic& g)
{
    g.ellipse(0, 0, 15, 15, K, Bl);
    g.ellipse(4, 0, 11, 15, B);
    g.line(0, 7.5, 15, 7.5, B);
    g.line(2, 4, 13, 4, B);
    g.line(2, 11, 13, 11, B);
    g.line(7.5, 0, 7.5, 15, B);
}

void drawMail(Pic& g)
{
    g.rect(0, 3, 15, 13, K, W);
    g.line(0, 3, 7, 9, K);
    g.line(8, 9, 15, 3, K);
}

// ---- the page buttons of the options window (32 x 32) -----------------------------------

// General options: a list of ticked and clear boxes.
void drawPageGeneral(Pic& g)
{
    page(g, 1, 0, 14, 15);
    for (int i = 0; i < 3; ++i) {
        const double y = 3 + 4 * i;
        g.rect(3, y, 5.5, y + 2.5, K, W);
        if (i != 1) {
            g.line(3.5, y + 1.2, 4.2, y + 2, Gr);
            g.line(4.2, y + 2, 5.5, y, Gr);
        }
        g.line(7, y + 1.2, 12, y + 1.2, G2);
    }
}

// Toolbars: a window with a row of buttons under its title.
void drawPageToolbars(Pic& g)
{
    window(g, 0, 1, 15, 14, Bn);
    for (int i = 0; i < 4; ++i) g.rect(1.5 + 3.2 * i, 4.5, 3.8 + 3.2 * i, 7, K, i == 1 ? Y : G1);
    g.fill(1, 8, 14, 13, W);
}

// Sounds: a loudspeaker and its waves.
void drawPageSounds(Pic& g)
{
    g.poly({{1, 5.5}, {4, 5.5}, {8, 2}, {8, 13}, {4, 9.5}, {1, 9.5}}, K, G1);
    g.arc(6, 4.5, 11, 10.5, -60, 120, B, 1);
    g.arc(5, 2, 14, 13, -60, 120, B, 1);
}

// Languages: two speech bubbles, one with the Latin "A", one with lines of text.
void drawPageLanguages(Pic& g)
{
    g.poly({{0, 0}, {9, 0}, {9, 7}, {4, 7}, {2, 9}, {2, 7}, {0, 7}}, K, W);
    g.line(2, 6, 4.5, 1, B);
    g.line(4.5, 1, 7, 6, B);
    g.line(3, 4.5, 6, 4.5, B);
    g.poly({{5, 6}, {15, 6}, {15, 13}, {13, 13}, {13, 15}, {11, 13}, {5, 13}}, K, Y);
    g.line(7, 8.5, 13, 8.5, K);
    g.line(7, 10.5, 12, 10.5, K);
}

// ---- Tools -----------------------------------------------------------------------------

void drawPencil(Pic& g)
{
    g.poly({{4, 9}, {11, 2}, {14, 5}, {7, 12}}, K, Y);
    g.poly({{11, 2}, {12, 1}, {15, 4}, {14, 5}}, K, Pk);
    g.poly({{4, 9}, {7, 12}, {1, 15}}, K, Wd);
    g.px(1, 15, K);
    g.px(2, 14, K);
}

void drawEraser(Pic& g)
{
    g.poly({{1, 9}, {8, 2}, {14, 8}, {7, 15}}, K, Pk);
    g.poly({{1, 9}, {4, 6}, {10, 12}, {7, 15}}, K, W);
}

void drawPipette(Pic& g)
{
    g.ellipse(10, 0, 15, 5, K, G2);
    g.poly({{9, 4}, {11, 6}, {4, 13}, {2, 11}}, K, Bl);
    g.line(2, 13, 0, 15, K);
    g.line(8, 3, 12, 7, K, 2);
}

void drawLine(Pic& g)
{
    g.line(2, 13, 13, 2, B, 2);
    g.rect(0, 12, 3, 15, K, W);
    g.rect(12, 0, 15, 3, K, W);
}

void drawEllipse(Pic& g) { g.ellipse(0, 2, 15, 13, K, Bl, 2); }

void drawRectangle(Pic& g)
{
    g.rect(0, 2, 15, 13, K, Bl);
    g.rect(1, 3, 14, 12, K);
}

void drawSelection(Pic& g) { g.dashed(0, 1, 15, 14, K, QColor()); }

void drawText(Pic& g)
{
    g.line(2, 14, 7, 1, K, 2);
    g.line(8, 1, 13, 14, K, 2);
    g.line(5, 9, 10, 9, K, 2);
    g.fill(7, 1, 8, 2, K);
}

void drawFlood(Pic& g)
{
    g.poly({{1, 7}, {7, 1}, {13, 7}, {7, 13}}, K, G1);
    g.poly({{1, 7}, {13, 7}, {7, 13}}, K, B);
    g.line(7, 1, 3, 0, K);
    g.ellipse(12, 9, 15, 15, K, B);
}

void drawSmudge(Pic& g)
{
    // a finger pressed down on wet paint, the paint smeared out to the right
    g.line(0, 13, 7, 13, B, 2);
    g.line(7, 13, 12, 13, Bl, 2);
    g.line(12, 14, 15, 14, Bl);
    g.poly({{5, 2}, {6, 1}, {9, 1}, {10, 2}, {10, 10}, {9, 12}, {6, 12}, {5, 10}}, K, Wd);
    g.rect(6, 8, 9, 11, Pk, W);
    g.line(6, 4, 9, 4, Yd);
}

void drawSpray(Pic& g)
{
    g.rect(2, 6, 9, 15, K, R);
    g.rect(4, 3, 7, 6, K, G1);
    g.px(8, 4, K);
    for (auto [x, y] : {std::pair{11, 1}, {13, 3}, {12, 5}, {15, 5}, {10, 3}, {14, 7}, {11, 7}, {15, 1}, {13, 9}})
        g.px(x, y, K);
}

void drawStamp(Pic& g)
{
    g.ellipse(5, 0, 10, 5, K, Br);
    g.fill(7, 5, 8, 8, Br);
    g.rect(1, 8, 14, 12, K, Br);
    g.rect(1, 12, 14, 15, K, R);
}

// ---- the pictures and where they go --------------------------------------------------

// The program's own icon (the window icon of the main window and of every document): a
// monitor with a captured region framed in red and the pencil that marks it up.
void drawProgram(Pic& g)
{
    g.rect(0, 0, 13, 10, K, G1);
    g.fill(2, 2, 11, 8, Bl);
    g.dashed(3, 3, 9, 7, R, W);
    g.fill(5, 11, 8, 11, K);
    g.rect(2, 12, 11, 14, K, G2);
    g.poly({{8, 11}, {13, 6}, {15, 8}, {10, 13}}, K, Y);
    g.poly({{8, 11}, {10, 13}, {7, 15}}, K, Wd);
    g.px(7, 15, K);
}

struct Named {
    const char* file;
    Draw draw;
    bool mirror = false;
};

// Toolbar buttons: Text1 .. Text10 of each toolbar, in order.
const std::vector<Named> kTBFile = {{"TBFile1", drawNew}, {"TBFile2", drawOpen}, {"TBFile3", drawSave},
                                    {"TBFile4", drawSaveAs}, {"TBFile5", drawPrint}, {"TBFile6", drawBrowse}};
const std::vector<Named> kTBEdit = {{"TBEdit1", drawUndo}, {"TBEdit2", drawRedoMirrored, true},
                                    {"TBEdit3", drawCut},  {"TBEdit4", drawCopy},
                                    {"TBEdit5", drawPaste}, {"TBEdit6", drawDelete}};
const std::vector<Named> kTBCapture = {{"TBCapture1", drawWholeScreen}, {"TBCapture2", drawActiveWindow},
                                       {"TBCapture3", drawWindowElement}, {"TBCapture4", drawRegion},
                                       {"TBCapture5", drawClientArea}, {"TBCapture6", drawFreeRegion}};
const std::vector<Named> kTBPicture = {{"TBPicture1", drawStretch},  {"TBPicture2", drawCanvasSize},
                                       {"TBPicture3", drawSetSize},  {"TBPicture4", drawFlip},
                                       {"TBPicture5", drawMirror},   {"TBPicture6", drawRotate},
                                       {"TBPicture7", drawInvert},   {"TBPicture8", drawBrightness},
                                       {"TBPicture9", drawClear},    {"TBPicture10", drawGradient}};

// The menu strip: one piece per menu item that takes a picture, in menu order.
const std::vector<Named> kMenuPieces = {
    // File
    {"mNew", drawNew}, {"mOpen", drawOpen}, {"mSave", drawSave}, {"mSaveAs", drawSaveAs}, {"mPrint", drawPrint},
    {"mReOpen", drawReopen}, {"sep5", drawNothing}, {"mExit", drawExit},
    // Edit
    {"mUndo", drawUndo}, {"mRedo", drawRedoMirrored, true}, {"mSelAll", drawSelectAll}, {"mCut", drawCut},
    {"mCopy", drawCopy}, {"mPaste", drawPaste}, {"mDel", drawDelete},
    // View
    {"mFullScr", drawFullScreen}, {"mHideAll", drawPanels},
    // Picture
    {"mScale", drawStretch}, {"mHolstSize", drawCanvasSize}, {"mRazm", drawSetSize}, {"mTormash", drawFlip},
    {"mZerk", drawMirror}, {"mRot", drawRotate}, {"mInvert", drawInvert}, {"mBC", drawBrightness},
    {"mClear", drawClear}, {"mGradient", drawGradient}, {"mSetWelp", drawWallpaper},
    // Capture
    {"mAllScreen", drawWholeScreen}, {"mActWindow", drawActiveWindow}, {"mWindow", drawWindowElement},
    {"mRegion", drawRegion}, {"mActWClient", drawClientArea}, {"mFreeReg", drawFreeRegion},
    // Windows
    {"mKask", drawCascade}, {"mGoriz", drawTileHorizontal}, {"mVertik", drawTileVertical},
    {"mSettings", drawSettings}, {"mCloseAll", drawCloseAll},
    // Help
    {"mHelp", drawHelp}, {"mAbout", drawAbout}, {"mPage", drawWebSite}, {"mMail", drawMail},
};

// The page buttons of the options window, optTip(0) to optTip(3).
const std::vector<Named> kPages = {{"optTip0", drawPageGeneral}, {"optTip1", drawPageToolbars},
                                   {"optTip2", drawPageSounds}, {"optTip3", drawPageLanguages}};

// The tool buttons, in palette order.
const std::vector<Named> kTools = {{"iPenc", drawPencil},     {"iLastik", drawEraser},   {"iPipetka", drawPipette},
                                   {"iLine", drawLine},       {"iCirc", drawEllipse},    {"iRamka", drawRectangle},
                                   {"iSel", drawSelection},   {"iText", drawText},       {"iFlood", drawFlood},
                                   {"iRazm", drawSmudge},     {"iBrizg", drawSpray},     {"iStamp", drawStamp}};

QImage blank(int w, int h, QRgb fill = 0)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

bool save(QImage img, const QString& dir, const QString& name)
{
    const QString path = dir + u'/' + name + QStringLiteral(".png");
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "mkart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage icon(const Named& n, int size)
{
    QImage img = blank(size, size);
    {
        Pic g(img, 0, 0, size, n.mirror);
        n.draw(g);
    }
    return img;
}

// ---- the menu strip --------------------------------------------------------------------

// 43 pieces of 13 x 13 at x = 14 n + 1, each after a 1-pixel line.
QImage menuStrip()
{
    constexpr int H = 13;
    const int w = int(kMenuPieces.size()) * (H + 1);
    QImage img = blank(w, H, kMenuBack);
    QPainter p(&img);
    for (int n = 0; n < int(kMenuPieces.size()); ++n) p.fillRect(n * (H + 1), 0, 1, H, G2);
    p.end();
    for (int n = 0; n < int(kMenuPieces.size()); ++n) {
        Pic g(img, n * (H + 1) + 1, 0, H, kMenuPieces[size_t(n)].mirror);
        kMenuPieces[size_t(n)].draw(g);
    }
    return img;
}

// ---- pointers --------------------------------------------------------------------------

struct Pointer {
    const char* file;
    int hotX, hotY;
    std::function<void(QImage&)> draw;
};

// A cross of black lines with a white border, centred on (cx, cy), arms of `arm` pixels, with
// a gap of `gap` pixels around the centre.
void cross(QImage& img, int cx, int cy, int arm, int gap)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto arms = [&](const QColor& c, int grow) {
        p.fillRect(QRect(cx - arm - grow, cy - grow, arm - gap + 1 + 2 * grow, 1 + 2 * grow), c);
        p.fillRect(QRect(cx + gap - grow, cy - grow, arm - gap + 1 + 2 * grow, 1 + 2 * grow), c);
        p.fillRect(QRect(cx - grow, cy - arm - grow, 1 + 2 * grow, arm - gap + 1 + 2 * grow), c);
        p.fillRect(QRect(cx - grow, cy + gap - grow, 1 + 2 * grow, arm - gap + 1 + 2 * grow), c);
    };
    arms(W, 1);
    arms(K, 0);
    if (gap > 0) p.fillRect(cx, cy, 1, 1, K);
}

// The tool's picture at (x, y) of a pointer image.
void toolAt(QImage& img, Draw d, int x, int y)
{
    Pic g(img, x, y, 16);
    d(g);
}

// A pointer for a tool that works at a point: a small cross there, the tool's picture beside.
Pointer crossTool(const char* file, Draw d)
{
    return {file, 7, 7, [d](QImage& img) {
                cross(img, 7, 7, 7, 2);
                toolAt(img, d, 13, 13);
            }};
}

void moveArrows(QImage& img)
{
    Pic g(img, 0, 0, 32);
    // four-headed arrow on a 32-pixel square: grid unit = 31/15 pixels
    auto gx = [](double px) { return px * 15.0 / 31.0; };
    const double c = gx(15);
    g.poly({{c, gx(1)}, {gx(20), gx(6)}, {gx(17), gx(6)}, {gx(17), gx(13)}, {gx(24), gx(13)}, {gx(24), gx(10)},
            {gx(29), c}, {gx(24), gx(20)}, {gx(24), gx(17)}, {gx(17), gx(17)}, {gx(17), gx(24)}, {gx(20), gx(24)},
            {c, gx(29)}, {gx(10), gx(24)}, {gx(13), gx(24)}, {gx(13), gx(17)}, {gx(6), gx(17)}, {gx(6), gx(20)},
            {gx(1), c}, {gx(6), gx(10)}, {gx(6), gx(13)}, {gx(13), gx(13)}, {gx(13), gx(6)}, {gx(10), gx(6)}},
           K, W);
}

const std::vector<Pointer>& pointers()
{
    static const std::vector<Pointer> list = {
        // Drawing tools whose picture has a tip: the tip is the point.
        {"Karand", 1, 15, [](QImage& img) { toolAt(img, drawPencil, 0, 0); }},
        {"pipetka", 0, 15, [](QImage& img) { toolAt(img, drawPipette, 0, 0); }},
        {"Lastik", 7, 8, [](QImage& img) { toolAt(img, drawEraser, 0, 0); }},
        crossTool("linii", drawLine),
        crossTool("krug", drawEllipse),
        crossTool("pramoug", drawRectangle),
        crossTool("vydelenie", drawSelection),
        crossTool("TextAdd", drawText),
        crossTool("flood", drawFlood),
        crossTool("brizg", drawSpray),
        crossTool("StampAdd", drawStamp),
        // The colour picker's cross (also the smudge tool's pointer).
        {"krest", 15, 15, [](QImage& img) { cross(img, 15, 15, 10, 2); }},
        // Dragging a selection.
        {"mov", 15, 15, moveArrows},
    };
    return list;
}

// ---- the swap picture, the palette, the texture ------------------------------------------

// 14 x 15: an arrow bent round a corner with a head at each end: from the head at the top
// left along the top and down the right side to the head at the bottom.
QImage swapPicture()
{
    QImage img = blank(14, 15);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(3, 2, 9, 2, K);   // along the top, 2 pixels thick
    p.fillRect(10, 2, 2, 9, K);  // down the right side
    for (int i = 0; i <= 3; ++i) // the head pointing left, its tip at (0, 2..3)
        p.fillRect(i, std::max(0, 2 - i), 1, std::min(6, 3 + i) - std::max(0, 2 - i) + 1, K);
    for (int j = 0; j <= 3; ++j) // the head pointing down, its tip at (10..11, 14)
        p.fillRect(std::max(0, 10 - j), 14 - j, std::min(13, 11 + j) - std::max(0, 10 - j) + 1, 1, K);
    return img;
}

// 56 x 115: hue from red at the top round to red at the bottom; black at the left, the pure
// hue at column 28, white at the right.
QImage palette()
{
    constexpr int w = 56, h = 115, mid = 28;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QColor hue = QColor::fromHsvF(float(y) / h, 1.0f, 1.0f);
        for (int x = 0; x < w; ++x) {
            double r, g, b;
            if (x <= mid) {
                const double t = double(x) / mid;
                r = hue.redF() * t, g = hue.greenF() * t, b = hue.blueF() * t;
            } else {
                const double t = double(x - mid) / (w - 1 - mid);
                r = hue.redF() + (1 - hue.redF()) * t;
                g = hue.greenF() + (1 - hue.greenF()) * t;
                b = hue.blueF() + (1 - hue.blueF()) * t;
            }
            img.setPixel(x, y, qRgb(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))));
        }
    }
    return img;
}

// 99 x 120: the panels' back colour in faint horizontal stripes, each row its own brightness
// within 4 of it (the texture the main window makes at start-up, with a fixed sequence).
QImage texture()
{
    constexpr int w = 99, h = 120;
    QImage img(w, h, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y) {
        state = state * 1103515245u + 12345u;
        const int d = int((state >> 16) % 9) - 4;
        const int v = 192 + d;
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(v, v, v));
    }
    return img;
}

// The about box's background, 300 x 200: a deep blue fading to teal downwards, a light band
// under the title "Grabbo!" with a small camera beside it; the text box lies over the middle
// (21, 54, 256 x 113), so the picture keeps its detail to the top and the bottom edge.
QImage aboutBackground()
{
    constexpr int w = 300, h = 200;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const double t = double(y) / (h - 1);
        const QRgb c = qRgb(int(10 + 10 * t), int(30 + 90 * t), int(90 + 60 * t));
        for (int x = 0; x < w; ++x) img.setPixel(x, y, c);
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Diagonal light lines, as on a lens.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = -h; x < w; x += 14) p.drawLine(x, h, x + h, 0);
    // The title band and the camera.
    p.fillRect(0, 8, w, 38, QColor(0, 0, 40, 120));
    p.setPen(QPen(QColor(230, 240, 255), 2));
    p.setBrush(QColor(60, 70, 90));
    p.drawRect(16, 16, 30, 22);
    p.drawRect(22, 12, 10, 4);
    p.setBrush(QColor(120, 200, 255));
    p.drawEllipse(QPoint(31, 27), 7, 7);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 230, 90));
    p.drawText(QRect(56, 8, w - 60, 38), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Grabbo!"));
    // A thin line over the bottom edge.
    p.fillRect(0, h - 24, w, 1, QColor(255, 255, 255, 90));
    p.end();
    return img;
}

} // namespace

// The gradient dialog's colour strip: seven vertical bands of pure colours, opaque.
QImage colourStrip()
{
    struct Band {
        int width;
        QRgb rgb;
    };
    const Band bands[] = {{21, 0xFF0000}, {20, 0x00FF00}, {20, 0x0000FF}, {20, 0xFFFF00},
                          {20, 0x00FFFF}, {19, 0xFF00FF}, {21, 0xFFFFFF}};
    QImage img(141, 20, QImage::Format_RGB32);
    int x = 0;
    for (const Band& b : bands) {
        for (int y = 0; y < img.height(); ++y)
            for (int i = 0; i < b.width; ++i) img.setPixel(x + i, y, 0xFF000000u | b.rgb);
        x += b.width;
    }
    return img;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkart <art folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "mkart: cannot make %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const auto* bar : {&kTBFile, &kTBEdit, &kTBCapture, &kTBPicture})
        for (const Named& n : *bar) ok &= save(icon(n, 16), dir, QString::fromLatin1(n.file));
    for (const Named& n : kTools) ok &= save(icon(n, 16), dir, QString::fromLatin1(n.file));
    for (const Named& n : kPages) ok &= save(icon(n, 32), dir, QString::fromLatin1(n.file));
    ok &= save(menuStrip(), dir, QStringLiteral("Small"));
    ok &= save(icon(Named{"Grabbo", drawProgram}, 32), dir, QStringLiteral("Grabbo"));
    for (const Pointer& ptr : pointers()) {
        QImage img = blank(32, 32);
        ptr.draw(img);
        img.setText(QStringLiteral("HotspotX"), QString::number(ptr.hotX));
        img.setText(QStringLiteral("HotspotY"), QString::number(ptr.hotY));
        ok &= save(img, dir, QString::fromLatin1(ptr.file));
    }
    ok &= save(swapPicture(), dir, QStringLiteral("men"));
    ok &= save(palette(), dir, QStringLiteral("PicSelColor"));
    ok &= save(texture(), dir, QStringLiteral("obrBG"));
    ok &= save(aboutBackground(), dir, QStringLiteral("About"));
    ok &= save(colourStrip(), dir, QStringLiteral("SelClr"));
    ok &= save(icon(Named{"CreateNew", drawSetSize}, 32), dir, QStringLiteral("CreateNew"));
    ok &= save(icon(Named{"Scale", drawStretch}, 48), dir, QStringLiteral("Scale"));
    return ok ? 0 : 1;
}
