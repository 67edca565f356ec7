#pragma once
// The picture files of the `API` module: LoadPic opens a file by its extension into a picture
// object, SavePic writes the current picture `curPic` by the extension of the target.
//
// LoadPic draws PSD, TGA and WBMP files through the main window's hand-off picture box
// `tempPic`, and shows the PSD layer box only while the option "PSD Msg" is on; the quiet load
// of the browser draws into a box of its caller and leaves the shared state alone. This module
// sits below the main window, so the main window hands both over once at start-up with
// setLoadContext; they are read at each call.
#include "platform/gdi/Picture.h"

#include <QSize>
#include <QString>
#include <functional>

namespace forms {
class PictureBox;
}

// The picture SavePic writes: the callers point it at the document's whole picture `im` (in a
// pixel container, no border) before the call; the save-options dialog reads it as well.
extern forms::PictureBox* curPic;
// The lower-case extension of the file being saved; SavePic sets it first, the save-options
// dialog reads it.
extern QString saveExt;

namespace API {

// The hand-off picture box and the option "PSD Msg" (a pointer to the main window's own flag).
void setLoadContext(forms::PictureBox* tempPic, const bool* optPsdMsg);

// The file as a picture object, by the lower-case text after the last dot of `path`: "pcx",
// "png", "psd", "tga", "wmf", "emf" and "wbmp" have readers of their own, every other
// extension (a path without a dot too) goes to the forms runtime's LoadPicture (BMP, DIB,
// JPEG, GIF, ICO, CUR). Never Nothing: a reader that gives nothing or refuses the file raises
// 481 (invalid picture); a reader's own errors (a missing file, a missing kit) reach the
// caller as they are. With showPsdInfo and "PSD Msg" on, a PSD file's layer text is shown once
// it has been read. A metafile goes through a BMP file of its own under the system's
// temporary folder, removed whatever happens.
gdi::PicturePtr LoadPic(const QString& path, bool showPsdInfo);

// A picture and the size in pixels that its file holds (a reduced decode is smaller).
struct LoadedPicture {
    gdi::PicturePtr picture;
    int width = 0;
    int height = 0;
};

// The quiet load of the thumbnail browser: the same readers by extension, the same refusals
// and error 481, but the PSD, TGA and WBMP readers draw into `box` (the caller's own picture
// box), the PSD layer text stays inside, and no reader shows a box; tempPic and strTmp are not
// touched. Only a regular file (after links) is opened: anything else raises 75 before it is
// opened, a missing one 53. With a `fit` size a decoder that can reduces the picture to about
// that size (JPEG); `width` and `height` are still the file's own.
LoadedPicture LoadPicQuiet(const QString& path, forms::PictureBox& box, QSize fit = QSize());

// Writes `curPic` by the extension of `path`: "bmp" (24-bit BMP), "jpg", "gif", "png" and
// "tga" (through the save-options dialog, which writes the file), "emf" (the PicSave kit) and
// "wbmp". True when the file was written. False after a cancelled or failed dialog (no box of
// its own), a failed WBMP write (the writer's own box), any other extension (no box), and after
// a failed BMP or EMF write or a run-time error, which it reports in the save-error box.
bool SavePic(const QString& path);

// How SavePic shows the save-options dialog modally (frmOutput unless set): the dialog finds
// the path in strTmp and leaves "OK!" or "\-*-/" there. Tests set their own; an empty function
// restores frmOutput.
using SaveOptionsDialog = std::function<void()>;
void setSaveOptionsDialog(SaveOptionsDialog dialog);

} // namespace API
