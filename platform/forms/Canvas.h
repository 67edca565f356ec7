#pragma once
// The drawing side that forms and picture boxes share: a kept image (the persistent bitmap,
// AutoRedraw) beside the window's own pixels, and the drawing methods of the runtime on them.
//
// Two 32-bpp top-down GDI bitmaps (B,G,R,X = QImage::Format_RGB32) of the inner size:
//   kept    the persistent image: BackColor, then Picture, then what was drawn with
//           AutoRedraw on. `Image` is this bitmap.
//   window  what the window shows: the kept image plus transient drawing made with AutoRedraw
//           off. Cls with AutoRedraw off, and Refresh, show the kept image again.
// With AutoRedraw on, drawing goes into the kept image and shows on the window; with it off,
// drawing goes to the window only. `hDC` is the context of the bitmap that drawing goes to, so
// GDI calls by the program behave like the methods. The window is shown by Qt straight from
// the bitmap's memory, without copying.
//
// Pixels are kept once where once is enough (the drawing layer shares them, copy on write):
// the window bitmap shows the kept image's pixels and has none of its own until transient
// drawing lands on it (then it differs from the kept image only in the region it tracks, and
// its own pixels go once nothing transient is left and AutoRedraw is on, or at Refresh); the
// kept image is a pending background colour while nothing is drawn on it, or the Picture's own
// pixels when the Picture covers it; Image, ImageObject and Picture share the pixels they were
// taken from. A hidden box (a history box, the hand-off picture) thus keeps no window pixels.
//
// Coordinates of the methods are in the scale units of ScaleMode (1 twips, 3 pixels), turned
// into pixels by one rule: the nearest whole pixel, halves to even. The pixel geometry of
// PSet, Line and Circle is GDI's (pens, ROP2 draw modes, brushes).
#include "platform/gdi/Picture.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

class QPainter;
class QWidget;

namespace gdi {
struct Bitmap;
}

namespace forms {

enum ScaleModeConstants : int { vbUser = 0, vbTwips = 1, vbPoints = 2, vbPixels = 3 };
enum DrawModeConstants : int { vbInvert = 6, vbMaskPen = 9, vbCopyPen = 13 };
enum DrawStyleConstants : int { vbSolid = 0, vbDash = 1, vbDot = 2, vbDashDot = 3, vbDashDotDot = 4, vbInvisible = 5, vbInsideSolid = 6 };
enum FillStyleConstants : int { vbFSSolid = 0, vbFSTransparent = 1 };

// A colour of the program: a COLORREF, or a system colour &H80000000 + index.
COLORREF translateColor(uint32_t color);
// The system colours come from the drawing layer's GetSysColor; a source installed here
// replaces it (nullptr / empty: GetSysColor again).
void setSystemColorSource(std::function<COLORREF(int index)> source);

// What PaintBack and the other helpers need of a form or picture box.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual HWND hWnd() const = 0;
    virtual bool AutoRedraw() const = 0;
    virtual void setAutoRedraw(bool on) = 0;
    virtual HDC hDC() = 0;
    virtual void Refresh() = 0;
    // A new context over the window's own pixels (GetDC of its handle), released with ReleaseDC.
    virtual HDC getWindowDC() = 0;
};

// Makes GetDC / GetWindowDC of a form's or picture box's handle give a context over its
// window pixels. Installed on first use of a canvas.
void installWindowDCProvider();

// Asks a widget to repaint a rectangle of itself (widget coordinates): the one road by which
// the drawing of forms, picture boxes and controls reaches the screen. An empty rectangle
// asks for the whole widget.
void repaintWidget(QWidget* widget, const QRect& rect = QRect());
// Sees every such request before the widget gets it (tests record them; nullptr: none).
void setRepaintObserver(std::function<void(const QWidget* widget, const QRect& rect)> observer);

class Canvas {
public:
    // `owner` is the widget that shows the window bitmap; `inset` is the inner area's offset
    // inside it (a border), in pixels.
    Canvas(QWidget* owner, int scaleMode);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The inner size in pixels. Growing keeps the pixels and fills the new part with the
    // background (BackColor and Picture); shrinking crops.
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    void resize(int width, int height);

    // Shows the window bitmap at `at` of the owner (called from the owner's paint event); with
    // `exposed` (owner coordinates) only the part of it inside that rectangle.
    void paint(QPainter& p, int atX, int atY) const;
    void paint(QPainter& p, int atX, int atY, const QRect& exposed) const;

    // --- properties ---
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on);
    uint32_t BackColor() const { return backColor_; }
    // Clears the kept image and the window to the colour (the Picture shows again on it).
    void setBackColor(uint32_t color);
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t color) { foreColor_ = color; }
    // FillStyle and FillColor also make the brush that `hDC` keeps selected (hollow for
    // transparent), so a GDI fill on the context paints as the box's own figures do.
    uint32_t FillColor() const { return fillColor_; }
    void setFillColor(uint32_t color);
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int style);  // 0 solid, 1 transparent, 2-7 hatches
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int width);  // 1 to 32767, else error 380
    int DrawMode() const { return drawMode_; }
    void setDrawMode(int mode);    // 1 to 16
    int DrawStyle() const { return drawStyle_; }
    void setDrawStyle(int style);  // 0 to 6
    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);   // 1 twips, 3 pixels (2 points, 0 kept as pixels)
    double ScaleWidth() const { return toScale(width_); }
    double ScaleHeight() const { return toScale(height_); }
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }
    bool FontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool on) { fontTransparent_ = on; }

    // Picture: the stored picture, drawn at (0, 0) under everything. Setting it renews the
    // kept image (background, picture) and the window.
    // Pictures with alpha (icons, cursors) are drawn over the background.
    const QImage& Picture() const { return picture_; }
    void setPicture(const QImage& picture);
    // The same with picture objects (bitmaps, icons and cursors; a metafile picture shows
    // nothing here). A null or empty object empties the Picture.
    void setPicture(const gdi::PicturePtr& picture);
    // The Picture as a picture object (the one that was set, or one made from the image);
    // nullptr when the box has no picture.
    gdi::PicturePtr PictureObject();
    // A new picture object holding a copy of the kept image (`Picture = Image`).
    gdi::PicturePtr ImageObject() const;
    // The pixels of a picture object (straight ARGB32 for icons, RGB32 for bitmaps).
    static QImage pictureImage(const gdi::PicturePtr& picture);
    // Image: a copy of the kept image.
    QImage Image() const;
    HBITMAP ImageHandle() const { return keptBmp_; }
    // The kept image's memory itself (no copy).
    QImage keptImage() const;
    QImage windowImage() const;

    HDC hDC() const { return autoRedraw_ ? keptDC_ : windowDC_; }
    HDC keptDC() const { return keptDC_; }
    HDC windowDC() const { return windowDC_; }
    // A new context over the window pixels (for GetDC), released with ReleaseDC.
    HDC newWindowDC();

    // --- methods ---
    void Cls();
    void PSet(double x, double y, int64_t color = -1);
    // A segment (end point left out, as GDI draws it), or with `box` the rectangle between the
    // two corners (both inclusive), filled by FillStyle / FillColor, or with `fill` in the line colour.
    void Line(double x1, double y1, double x2, double y2, int64_t color = -1, bool box = false, bool fill = false);
    // Line from (CurrentX, CurrentY).
    void LineTo(double x2, double y2, int64_t color = -1, bool box = false, bool fill = false);
    // radius in the units of the x axis; aspect = vertical / horizontal half-axis; the radius
    // is the horizontal half-axis for aspect < 1, else the vertical one. start/end in radians
    // (both NaN: the whole ellipse).
    void Circle(double x, double y, double radius, int64_t color = -1, double start = std::numeric_limits<double>::quiet_NaN(),
                double end = std::numeric_limits<double>::quiet_NaN(), double aspect = 1.0);
    // The colour at a point of the drawing target; -1 outside.
    int32_t Point(double x, double y) const;
    // Text at (CurrentX, CurrentY) in ForeColor and the owner's font; with `newLine` CurrentX
    // goes back to 0 and CurrentY down one line, else CurrentX moves past the text.
    void Print(const QString& text, bool newLine = true);
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // Copies (and stretches) a picture onto the drawing target; negative sizes flip. Sizes of 0
    // (or less than -1e30) take the picture's own size. rop: a raster operation.
    void PaintPicture(const QImage& picture, double x, double y, double w = 0, double h = 0, double sx = 0,
                      double sy = 0, double sw = 0, double sh = 0, DWORD rop = SRCCOPY);
    // Shows the kept image on the window again (the transient drawing goes); RefreshRect does
    // it for a rectangle of pixels only.
    void Refresh();
    void RefreshRect(const RECT& r);

    // Units.
    int toPixelsX(double v) const;
    int toPixelsY(double v) const { return toPixelsX(v); }
    double toScale(double pixels) const;
    double pixelsPerUnit() const;

    // Called with each changed rectangle of the window pixels (inner pixels), so the owner
    // repaints just that. What changes within one turn of the event loop comes merged, after
    // the turn; a whole change (Cls, Refresh, a Picture, a size) as the whole area. A canvas
    // without an owner tells at once.
    std::function<void(const QRect&)> onChanged;
    // Forgets the changes not told yet (the owner has just repainted all of itself).
    void changesShown();

private:
    gdi::Bitmap& kept() const;
    gdi::Bitmap& win() const;
    bool windowOwn() const; // the window has pixels of its own (transient drawing)
    void fillBackground(gdi::Bitmap& b, int x0, int y0, int x1, int y1) const;
    // The kept image becomes BackColor and Picture.
    void renewKept();
    // The window shows the kept image again where transient drawing was; `dropOwn`: and gives
    // up its own pixels.
    void showKeptAgain(bool dropOwn);
    void copyKeptToWindow(const QRect& r);
    void keptDrawn(const RECT& r);
    void windowDrawn(const RECT& r);
    void syncWindow(const RECT& r);
    void windowChanged(const RECT& r);
    void windowChangedAll();
    void flushChanges();
    HDC target() const { return hDC(); }
    COLORREF pick(int64_t color) const;
    struct Tools;
    void preparePen(HDC dc, COLORREF c, Tools& t, bool forceSolid = false) const;
    void restore(HDC dc, Tools& t) const;
    void pixelOp(HDC dc, int x, int y, COLORREF c) const;
    // A new brush of FillStyle / FillColor; nullptr for transparent.
    HBRUSH newFillBrush() const;
    // Renews the fill brush and selects it into the kept and window contexts.
    void selectFillBrush();

    QWidget* owner_;
    int width_ = 0, height_ = 0;
    HBITMAP keptBmp_ = nullptr, windowBmp_ = nullptr;
    HDC keptDC_ = nullptr, windowDC_ = nullptr;
    bool autoRedraw_ = false;
    uint32_t backColor_ = 0x8000000F;
    uint32_t foreColor_ = 0x80000012;
    uint32_t fillColor_ = 0;
    int fillStyle_ = vbFSTransparent;
    int drawWidth_ = 1;
    int drawMode_ = vbCopyPen;
    int drawStyle_ = vbSolid;
    int scaleMode_ = vbTwips;
    double currentX_ = 0, currentY_ = 0;
    bool fontTransparent_ = true;
    QImage picture_;
    gdi::PicturePtr pictureObject_;
    std::vector<HDC> lent_; // contexts given out by newWindowDC
    HBRUSH fillBrush_ = nullptr; // selected into keptDC_ and windowDC_ (null: the hollow stock brush)
    QRegion pending_;       // changed, not yet told
    bool flushPosted_ = false;
    QRegion windowDiff_;    // where the window's own pixels differ from the kept image
    uint64_t keptPlainAt_ = 0; // the kept bitmap's write count when it was last BackColor and Picture
};

} // namespace forms
