#pragma once
// Screen, App, DoEvents and the clipboard of the forms runtime.
//
// Form and control geometry is in twips, 15 per pixel, fixed, whatever the screen's DPI.
#include <QImage>
#include <QString>

class QWidget;

namespace forms {

constexpr int kTwipsPerPixel = 15;

// One rounding rule for every twips <-> pixel conversion: to the nearest whole number,
// halves to the even neighbour.
int twipsToPixels(double twips);
inline double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }
// Places a child window at a place and size given in twips, each side rounded by that rule.
void placeTwips(QWidget* w, int left, int top, int width, int height);

namespace Screen {
inline constexpr int TwipsPerPixelX = kTwipsPerPixel;
inline constexpr int TwipsPerPixelY = kTwipsPerPixel;
// The primary screen in twips (the virtual screen lives in the desktop layer).
int Width();
int Height();
// The active form (the window that has the focus); nullptr when none of ours has.
QWidget* ActiveForm();
// The mouse pointer of the whole application (0 default, 11 hourglass, ...).
int MousePointer();
void setMousePointer(int pointer);
} // namespace Screen

namespace App {
// The program folder, without a trailing separator.
QString Path();
// The executable's name without its folder ("grabbo").
QString EXEName();
QString Title();
} // namespace App

// Processes the pending events of the user-interface thread and returns.
void DoEvents();

// One pixel of the program is one pixel of the screen, whatever the screen's DPI or a scale
// asked for in the environment: pictures, captures and the overlays count real pixels.
// Called once before the QApplication is made (every program and test main does); inline, so
// that a main that links nothing of this layer can call it.
inline void fixPixelScale()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

// The clipboard as the program uses it: bitmaps in, bitmaps out.
namespace Clipboard {
enum Format : int { vbCFText = 1, vbCFBitmap = 2, vbCFDIB = 8 };
void Clear();
bool GetFormat(int format);
// A picture on the clipboard as a 32-bpp image (Format_RGB32); a null image when there is none.
QImage GetData();
void SetData(const QImage& picture);
QString GetText();
void SetText(const QString& text);
} // namespace Clipboard

} // namespace forms
