#pragma once
// The frame and captions of fixed windows as the classic platform draws them: a dialog of a
// fixed size has a title and a close box but no minimise or maximise box; a message box is at
// least as wide as its title; the caption of a check box or option button that is longer than
// the control wraps onto the next lines at word breaks.
#include <QString>

#include <functional>

class QAbstractButton;
class QFontMetrics;
class QWidget;

namespace forms {

// The window's frame: title and close box only, its kind (dialog, tool window) kept; with
// `fixedSize` the window also keeps its present size (the window manager offers no resizing
// and no maximising then).
void setFixedDialogFrame(QWidget* window, bool fixedSize = true);

// The width a window needs for `title` in its title bar: the text in the bold caption font and
// room for the window's icon and three title buttons.
int titleBarWidth(const QString& title);

// `text` with line breaks put in at blanks, so that each line is at most `width` pixels wide
// in `fm` where a word allows (a single word longer than the width stands on a line of its
// own). Line breaks already in the text are kept.
QString wrapCaption(const QString& text, const QFontMetrics& fm, int width);

// Wraps a check box's or option button's caption to the width beside its indicator.
void wrapButtonCaption(QAbstractButton* button);

// Runs `place` once the window manager has framed `window`: a window manager learns a window's
// frame only when the window is mapped, and may put the window inside the frame at the place
// asked for the frame, or keep a frame partly off the screen that a place computed without it
// would give. Runs at once when the frame is known already; never when no frame comes (no
// window manager) or the window hides first.
void placeOnceFramed(QWidget& window, std::function<void()> place);

// Sets a window's title and hands it to the window system at once, without running the event
// loop: for progress shown in a caption while work runs on the user-interface thread.
void setCaptionNow(QWidget* window, const QString& title);
// How the window system's pending requests are sent (the desktop layer installs it).
void setWindowSystemFlush(void (*flush)());

} // namespace forms
