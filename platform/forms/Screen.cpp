/*
 * Puts Qt's screen, cursor, event loop and clipboard behind plain functions for the forms code.
 * Screen sizes go out in twips, and placements come in as twips and are rounded through
 * twipsToPixels. The pointer number is kept between calls because it mirrors the cursor pushed on
 * Qt's override stack. The clipboard functions fetch Qt's clipboard on each call; without one,
 * readers return an empty result or false and writers do nothing.
 */
#include "platform/forms/Screen.h"

#include "platform/runtime/AppPath.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace forms {

int twipsToPixels(double twips) { return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel)); }

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    // Left and width are rounded separately, so left 8 and width 8 put the right edge at 1 + 1 = 2
    // pixels, although 16 twips alone round to 1.
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

namespace Screen {

int Width()
{
    QScreen* s = QGuiApplication::primaryScreen();
    // A screen 1920 pixels wide gives 28800; with no screen the size is 0.
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
}

int Height()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * kTwipsPerPixel : 0;
}

QWidget* ActiveForm() { return QApplication::activeWindow(); }

namespace {
int gPointer = 0;
}

int MousePointer() { return gPointer; }

void setMousePointer(int pointer)
{
    // Qt stacks override cursors. Popping the previous one first keeps at most one from here on
    // the stack, so pointer 0 brings the normal cursors back.
    if (gPointer != 0) QApplication::restoreOverrideCursor();
    gPointer = pointer;
    if (pointer == 0) return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    case 2: shape = Qt::CrossCursor; break;
    case 3: shape = Qt::IBeamCursor; break;
    case 7: shape = Qt::SizeVerCursor; break;
    case 9: shape = Qt::SizeHorCursor; break;
    case 11: shape = Qt::WaitCursor; break;
    case 12: shape = Qt::ForbiddenCursor; break;
    case 13: shape = Qt::BusyCursor; break;
    case 15: shape = Qt::SizeAllCursor; break;
    // Other non-zero numbers show the arrow, still as an override over the widgets' own cursors.
    default: break;
    }
    QApplication::setOverrideCursor(QCursor(shape));
}

} // namespace Screen

namespace App {
QString Path()
{
    QString p = vb::programFolder();
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}
// Only the last suffix goes: "a.b.exe" gives "a.b".
QString EXEName() { return QFileInfo(vb::programFile()).completeBaseName(); }
QString Title() { return QApplication::applicationName(); }
} // namespace App

// User input is included, so event handlers can run, and change the caller's state, before this
// returns.
void DoEvents() { QApplication::processEvents(QEventLoop::AllEvents); }

namespace Clipboard {

namespace {

// Whether the clipboard offers a picture: Qt's own, or one of the types Qt reads. The types
// are asked once; a check of each image type by itself would ask the owner again for every
// one, and an owner that does not answer would hold the program for each of those questions.
bool offersPicture(const QMimeData* m)
{
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& f : m->formats())
        if (f == u"application/x-qt-image" || readable.contains(f.toLatin1())) return true;
    return false;
}

} // namespace

void Clear()
{
    if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
}

bool GetFormat(int format)
{
    QClipboard* c = QGuiApplication::clipboard();
    const QMimeData* m = c ? c->mimeData() : nullptr;
    if (!m) return false;
    switch (format) {
    case vbCFText: return m->hasText();
    case vbCFBitmap:
    case vbCFDIB: return offersPicture(m);
    default: return false;
    }
}

QImage GetData()
{
    QClipboard* c = QGuiApplication::clipboard();
    const QMimeData* m = c ? c->mimeData() : nullptr;
    // The offered types are checked first, so the picture itself is requested only when there is
    // one to expect.
    if (!m || !offersPicture(m)) return {};
    QImage img = c->image();
    // An offered picture may still fail to arrive or to decode.
    if (img.isNull()) return {};
    return img.convertToFormat(QImage::Format_RGB32);
}

void SetData(const QImage& picture)
{
    if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(picture);
}

QString GetText()
{
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void SetText(const QString& text)
{
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
}

} // namespace Clipboard

} // namespace forms
