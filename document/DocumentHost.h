#pragma once
// What a document window needs of the main window. The main window implements it; the
// document reads every value at the moment of use (a pointer event reads the tool, the
// colours and the pen width again each time) and never keeps a copy.
//
// The document windows live in the host's list `docs` (slots 0..DocTop, never reused, never
// shrinking); a closing window empties its own slot.
#include "platform/runtime/VbTypes.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <vector>

class QMdiArea;
class QWidget;

namespace forms {
class PictureBox;
}

namespace document {

class frmRis;

// The twelve tool buttons of the tool palette, in the order of the Tools menu.
enum class Tool : int {
    iPenc = 0,  // pencil
    iLastik,    // eraser
    iPipetka,   // pipette
    iLine,      // line
    iCirc,      // ellipse
    iRamka,     // rectangle
    iSel,       // selection
    iText,      // text
    iFlood,     // flood fill
    iRazm,      // smudge
    iBrizg,     // spray
    iStamp,     // stamp
};
constexpr int kToolCount = 12;

// The hidden pointer pictures of the colour panel (the tool cursors, `krest` of the colour
// pickers and `mov` of a dragged selection).
enum class CursorImage : int {
    Karand = 0,
    Lastik,
    krest,
    flood,
    brizg,
    StampAdd,
    TextAdd,
    pramoug,
    linii,
    pipetka,
    vydelenie,
    krug,
    mov,
};

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // --- tool palette ---------------------------------------------------------------------
    // The value of one tool button (exactly one is True).
    virtual bool ToolValue(Tool t) = 0;
    // The pen width: `iWidth.DrawWidth`, 1 to 23 pixels.
    virtual int PenWidth() = 0;
    // The fill check box `iZalivka` (checked: ellipse and rectangle are filled).
    virtual bool FillChecked() = 0;
    // `sbKolvoToch` (1..20: spray dots, stamp opacity) and `sbPlosh` (4..260: spray area).
    virtual int SprayDots() = 0;
    virtual int SprayArea() = 0;
    // The stamp picture box `PicStamp` (magenta marks transparent pixels).
    virtual forms::PictureBox& PicStamp() = 0;
    // A pointer picture (with its hot spot in the image's texts "HotspotX"/"HotspotY").
    virtual QImage CursorPicture(CursorImage c) = 0;

    // --- colour panel -----------------------------------------------------------------------
    // The back colours of the swatches `clr1` (primary) and `clr2` (secondary), as COLORREF.
    virtual vb::Long Clr1() = 0;
    virtual vb::Long Clr2() = 0;
    virtual void setClr1(vb::Long colour) = 0;
    virtual void setClr2(vb::Long colour) = 0;

    // --- documents --------------------------------------------------------------------------
    // The hand-off picture box `tempPic` (hidden, persistent).
    virtual forms::PictureBox& tempPic() = 0;
    // The list of document windows and its top index.
    virtual std::vector<QPointer<frmRis>>& docs() = 0;
    virtual int& DocTop() = 0;
    // The MDI area the document windows sit in; its currentSubWindow() is the active document.
    virtual QMdiArea* MdiArea() = 0;
    // The active document window (the current MDI child), or null.
    virtual frmRis* ActiveDocument() = 0;

    // --- commands of the main window --------------------------------------------------------
    // Saves this document (written to its IndividName when it has a savable extension, else
    // through Save As); true only when the picture was written. Cancel or failure: false.
    virtual bool Save(frmRis& document) = 0;
    // Opens a picture file as a new document (a dropped file).
    virtual void OpenPic(const QString& path) = 0;

    // --- menus ------------------------------------------------------------------------------
    // The Tools menu `mInstrum` and the Edit menu `mEdit`, popped up at the pointer.
    virtual void PopupToolsMenu() = 0;
    virtual void PopupEditMenu() = 0;
    // The enabled state of the Edit menu's Undo (`mUndo`) and Redo (`mRedo`) items.
    virtual void setUndoEnabled(bool on) = 0;
    virtual void setRedoEnabled(bool on) = 0;

    // --- the main window itself -------------------------------------------------------------
    virtual QWidget* MainWidget() = 0;
    virtual QImage MainIcon() = 0;
    virtual void setMainCaption(const QString& caption) = 0;
    // forms::FormWindowStateConstants of the main window.
    virtual int MainWindowState() = 0;
    virtual void setMainWindowState(int state) = 0;
    // The option "Restore" (restore a minimised main window when a document opens).
    virtual bool optRestore() = 0;
    // The main window is the foreground window of the desktop.
    virtual bool MainIsForeground() = 0;

    // --- keys and popups --------------------------------------------------------------------
    // The Ctrl key is down now (its asynchronous state on the desktop, not the event's).
    virtual bool CtrlKeyDown() = 0;
    // Closes the popup menu that is open (the tool menu), as Escape would; nothing when none is.
    virtual void ClosePopup() = 0;
};

} // namespace document
