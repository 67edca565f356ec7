#pragma once
// What the picture commands and their dialogs hand each other, and how the dialogs are shown.
//
// NewIndex: the slot of `docs` the new-image dialog fills, or -1 for setting the size of
// `curPic` (written by the main window just before it shows frmCreateNew).
// ScaleResult: the percentage frmScale returns, 1..200, or -10 when it was cancelled (its Run
// sets -10; only OK writes a percentage).
// GradParams: the choice of the gradient dialog frmZaliv; Top is -10 when it was cancelled.
// RotParams: the choice of the rotation dialog frmRotate; AntiAlias is RotCancelled when it was
// cancelled. It lives for the whole run: the angle stays from one rotation to the next.
#include "platform/runtime/VbTypes.h"

#include <functional>

class QWidget;

namespace document {

class DocumentHost;
class frmRis;

extern vb::Integer NewIndex;
extern vb::Integer ScaleResult;
// The size of frmScale's preview `Pic`, in twips, as the main window sets it before the dialog
// is shown (the dialog's Run works with it): stretch 5930 x 3770, canvas size the picture's
// proportions.
extern vb::Single ScalePicWidth;
extern vb::Single ScalePicHeight;

struct GradParamsRecord {
    vb::Long Top = -10;      // 1: the colour at the start end (top or left), 0: at the far end
    vb::Long Color = 0;      // the chosen colour
    vb::Long Vertical = 0;   // -1 vertical (changes from top to bottom), 0 horizontal
    vb::Long Transparent = 0; // 1: the old picture is blended over the gradient
    vb::Long Alpha = 0;      // the blend's constant alpha, 30..200
};
extern GradParamsRecord GradParams;

inline constexpr double RotCancelled = -99999.76786;
struct RotParamsRecord {
    double Angle = 0.0;     // degrees, positive clockwise on the screen
    double AntiAlias = 0.0; // 1 smoothed, 0 nearest, RotCancelled after Cancel or the close box
};
extern RotParamsRecord RotParams;

// The largest picture the drawing layer holds: a 32-bit bitmap of at most 2 GB (4 bytes a
// pixel, a row of at most INT_MAX bytes). PictureSizeFits: whether width x height pixels fit
// (sides of 0 fit, a negative side does not). CheckPictureSize raises error 7 (Out of memory,
// `source` as its source) when they do not. A command checks every size it is about to make
// (its new size, its scratch copy) before it changes anything, so that a failure leaves
// picture, size, selection and history as they were and comes before the checkpoint.
bool PictureSizeFits(long long width, long long height);
void CheckPictureSize(long long width, long long height, const char* source = "frmRis");

// The modal dialogs of the picture commands.
enum class PictureDialog {
    CreateNew,          // frmCreateNew: reads NewIndex (and curPic when it is -1)
    Scale,              // frmScale: `tip` 0 stretch, 1 canvas size; Run, then shown; ScaleResult
    Gradient,           // frmZaliv: GradParams
    BrightnessContrast, // frmBC on curPic
    Rotate,             // frmRotate: RotParams
};

// Shows one dialog modally and returns when it has closed; `tip` only counts for Scale. The
// default makes the real dialog (Scale: sets its tip and calls Run first) and shows it with
// Show(vbModal). Tests set their own to script what the dialog leaves behind; an empty function
// restores the real dialogs.
using PictureDialogShow = std::function<void(PictureDialog which, vb::Integer tip)>;
void ShowPictureDialog(PictureDialog which, vb::Integer tip = 0);
void setPictureDialogShow(PictureDialogShow show);

// The document window a picture box belongs to (its picture `im`, or the selection inside it),
// or null. A dialog takes it when it loads and works on that one whatever window becomes
// active while it is up.
frmRis* DocumentOf(QWidget* box);

// The keys of the picture dialogs, from their Form_KeyDown: Enter (without Shift, Ctrl or Alt)
// runs `ok` when OK can be pressed, Escape runs `cancel`; either swallows the key.
void DialogKeys(int& KeyCode, int Shift, bool okEnabled, const std::function<void()>& ok, const std::function<void()>& cancel);

// The main window that creates new documents (the new-image dialog's New): the main window
// registers itself at start and clears it when it goes; null: New creates nothing.
void setPictureHost(DocumentHost* host);
DocumentHost* pictureHost();

} // namespace document
