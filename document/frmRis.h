#pragma once
// The document window: one MDI child of the main window per open picture.
//
// The picture `im` sits in the viewport frame `Pic` and scrolls with `Hs` and `Vs`; `oblast`
// is the floating selection, `txtPole` the text tool's box, `tmp` and `tmp2` the hidden
// pictures of the one-step history. The window loads on the first touch of one of its
// properties or controls, or at Show; setting a public variable loads nothing, so a creator
// sets `setcX`, `setcY` and `IndividName` first (see NewDocFromTemp).
//
// Everything the window needs of the main window goes through DocumentHost and is read at
// the moment of use.
#include "document/DocumentHost.h"
#include "platform/forms/Form.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QPlainTextEdit;
class QScrollBar;

namespace forms {
class PictureBox;
class Timer;
} // namespace forms

namespace document {

class frmRis : public forms::Form {
public:
    explicit frmRis(DocumentHost& host, QWidget* parent = nullptr);
    ~frmRis() override;

    // The creation protocol, steps 2 to 4: raises DocTop, grows `docs` (never shrinking it),
    // creates an unloaded window in docs(DocTop) inside the host's MDI area at the design size.
    // The caller then puts setcX, setcY and IndividName and shows the window.
    static frmRis* NewDocFromTemp(DocumentHost& host);
    // The same for a given slot, DocTop unchanged: grows `docs` to hold it and creates the
    // window there (the caller makes sure the slot is empty).
    static frmRis* NewDocAt(DocumentHost& host, int slot);

    // ---- public variables (plain members: setting them loads nothing) -------------------
    bool ignoreMouse = false;
    bool CANU = false;
    bool CANR = false;
    vb::Long setcX = 0;
    vb::Long setcY = 0;
    QString IndividName;
    bool PleaseNoShoColor = false;
    bool bIsEdit = false;

    // ---- controls (each accessor loads the window) --------------------------------------
    forms::PictureBox& Pic();
    forms::PictureBox& im();
    forms::PictureBox& oblast();
    QPlainTextEdit& txtPole();
    forms::PictureBox& tmp();
    forms::PictureBox& tmp2();
    QScrollBar& Hs();
    QScrollBar& Vs();
    forms::Timer& Timer1();
    forms::Timer& Timer2();

    // ---- public members -----------------------------------------------------------------
    void Form_Resize() override;
    void selCur();
    void txtPole_Change();
    void subSelAll();
    void subPaste();
    void subCopy();
    void subCut();
    void subDel();
    void subPromSave();
    void subUndo();
    void subRedo();
    void subScaleXY(int width, int height);
    void subTorm();
    void subZerk();
    void subInvert();
    void subRAZM(int width, int height);
    void subBC();
    void Reload();
    void subRotate();
    void subClearAll();
    void subGradient();
    void SubPlug();
    void mkCapt();

    // A drop of files on the window, on `im` or on `oblast`: the first file, when it is an
    // existing file, opens as a new document; a folder or a missing name is ignored.
    void OLEDragDrop(const QStringList& files);

    // ---- history and selection steps shared by the document's commands -----------------
    // The snapshot after a change that cannot be replayed: `tmp2` takes `im`'s size and
    // image, `lastOp` := 6.
    void takeSnapshot();
    // A successful Save or Save As: the document is unmodified, and from now on Undo and Redo
    // mark it modified (its history no longer starts at the file's picture).
    void markSaved();
    // Places the floating selection: its content (its kept image) is copied onto `im` at its
    // place, then there is no selection. Only the moving frame is cleared first, never the
    // content. Records nothing; the caller takes the snapshot or checkpoint it needs.
    void placeSelection();
    // Drops the floating selection without placing it (Undo, Redo).
    void dropSelection();

    // ---- steps shared by the picture commands (frmRisPicture.cpp) ----------------------
    // `target` is this document's floating selection (`oblast`) or picture (`im`).
    bool isSelection(const forms::PictureBox& target) const;
    bool isPicture(const forms::PictureBox& target) const;
    // Before a lifted selection changes size or shape: when `target` is the selection, its Tag
    // is neither "1" nor "2" and there is an origin (selX1 <> -10), `im`'s rectangle (selX1,
    // selY1)-(selX2, selY2), corners inclusive, becomes the secondary colour. Tag stays as it
    // was; nothing is recorded (the change joins the history when the selection is placed).
    void clearSelectionOrigin(forms::PictureBox& target);
    // After a change of `target`: takeSnapshot() when it is `im`; nothing for the selection.
    void snapshotIfPicture(forms::PictureBox& target);

    // This window's slot in `docs` (valid once loaded).
    int slot() const { return docIndex; }
    // The last characters typed into the window, lower-cased (at most five).
    const QString& typedTail() const { return keyTail; }

    DocumentHost& host() { return host_; }

protected:
    void InitializeComponent() override;
    // A closing document takes `curPic` with it when it points at one of its pictures.
    void ReleaseComponent() override;
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyPress(int& KeyAscii) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    // The moving frame of the selection and the text box's colour (300 ms); auto-scroll of a
    // drawing drag and the closing of the tool menu (20 ms).
    void Timer1_Timer();
    void Timer2_Timer();
    void im_MouseDown(int Button, int Shift, float X, float Y);
    void im_MouseMove(int Button, int Shift, float X, float Y);
    void im_MouseUp(int Button, int Shift, float X, float Y);
    void oblast_MouseDown(int Button, int Shift, float X, float Y);
    void oblast_MouseMove(int Button, int Shift, float X, float Y);
    // The text box: a click keeps it only with the text tool; Enter (character 13) prints.
    void txtPole_Click();
    void txtPole_KeyPress(int& KeyAscii);

    // The tool button that is down (the first in palette order), read at the moment of use.
    int currentTool();

    // ---- private state shared by the document's parts -----------------------------------
    int docIndex = -1;
    vb::Long langSection = 0;
    QString keyTail;
    vb::Integer cursorId = 0;
    vb::Long selX1 = -10, selY1 = 0, selX2 = 0, selY2 = 0;
    vb::Long grabX = 0, grabY = 0;
    unsigned char antsPhase = 0;
    bool dragging = false;
    bool toolMenuShown = false;
    vb::Long curColor = 0;
    vb::Long dragRadius = 0;
    double dragAspect = 1.0;
    vb::Integer lastOp = -1;
    bool sizeChanged = false, undoSizeChanged = false, redoPending = false, wasClean = true;
    vb::Integer smR[12] = {}, smG[12] = {}, smB[12] = {};

    // The record of the last change, replayed onto `tmp` by the next checkpoint. A stroke or
    // fill series holds the points opPts(0 .. opCount). The radius is a Long: a 16-bit one
    // would overflow on pictures wider than 23000 pixels.
    struct OpPoint {
        vb::Long X = 0, Y = 0;
    };
    static constexpr vb::Long kOpPtsLast = 8000;
    std::array<OpPoint, kOpPtsLast + 1> opPts{};
    vb::Long opCount = 0;
    vb::Long opColor = 0;
    vb::Integer opWidth = 1;
    vb::Long opParam = 0;
    vb::Integer opFillStyle = 1;
    double opAspect = 1.0;
    vb::Long opFillColor = 0;
    QString opText;
    vb::Long opX1 = 0, opY1 = 0, opX2 = 0, opY2 = 0;
    // A stroke or fill drag ran past the record's last point: the drawing goes on, and the
    // release takes the snapshot instead of leaving the record.
    bool opFull = false;

private:
    friend class frmRisProbe; // the tests' one view of the private state

    // Steps 2 to 13 of the load step (the first load also takes the slot, step 1).
    void loadSteps();

    // The tools (frmRisTools.cpp).
    void toolDown(int tool, int Button, int Shift, float X, float Y);
    void toolMove(int tool, int Button, int Shift, float X, float Y);
    void toolUp(int tool, int Button, int Shift, float X, float Y);
    void startRecord(vb::Integer kind, float X, float Y, vb::Long colour);
    void recordPoint(float X, float Y);
    void wipePreview();
    void fillOfThePair();
    void ellipseFigure(int Shift, float X, float Y, bool record = false);
    void lineFigure(int Shift, float X, float Y, bool record = false);
    void rectangleFigure(int Shift, float X, float Y, bool record = false);
    void floodAt(float X, float Y, int Button);
    void sprayAt(float X, float Y);
    void smudgePrime(float X, float Y);
    void smudgeAt(float X, float Y);
    void stampAt(float X, float Y);
    void pickColour(int Button, float X, float Y);
    void finishMarquee(float X, float Y);
    // The selection (frmRisSelection.cpp). Clears the moving frame from the selection's window;
    // its content (the kept image) always stays.
    void clearFrame();
    // A lifted selection's first move, Cut or Delete: the checkpoint, and its origin in the
    // picture filled with the secondary colour; a pasted one only becomes detached.
    void detachSelection();
    // `im`'s origin rectangle of the selection (corners inclusive) in the secondary colour,
    // whatever pen width `im` has; nothing when the rectangle has no width or height.
    void fillSelectionOrigin();
    // Cut (with the content put on the clipboard) and Delete: the selection goes unplaced, a
    // lifted one leaving its origin filled, and the snapshot is taken.
    void takeSelectionAway(bool toClipboard);
    // The text tool (frmRisText.cpp): the box's controls and events, and the printing.
    void setUpTextBox();
    void printText();
    // The lines of a text printed on a box from (x, y) in its font and ForeColor, one line
    // height apart (the text tool on `im`, its replay on `tmp`).
    static void printLines(forms::PictureBox& box, const QString& text, vb::Long x, vb::Long y);
    // Flip (upside down) or mirror (left to right) of curPic (frmRisPicture.cpp).
    void mirror(bool upsideDown);
    // The history (frmRisHistory.cpp): the record of lastOp drawn onto tmp.
    void replayOntoTmp();

    DocumentHost& host_;
    bool slotTaken_ = false;
    QPointer<forms::PictureBox> Pic_, im_, oblast_, tmp_, tmp2_;
    QPointer<QPlainTextEdit> txtPole_;
    QPointer<QScrollBar> Hs_, Vs_;
    std::unique_ptr<forms::Timer> Timer1_, Timer2_;
    // The pointer picture last put on the selection (-1: none yet).
    int oblastCursor_ = -1;
};

// The lines that Enter prints of a text whose breaks are CR LF and which ends in one: each line
// ends at a CR LF; a text that begins with a line break loses that empty first line.
QStringList PrintedLines(const QString& text);

// The picture point where the current drag started (in `im`'s pixels), program-wide: the
// drawing tools write it at a press, the status line reads it.
extern vb::Long lastX;
extern vb::Long lastY;

// The main window's caption jokes, shown when "zepto" is typed into a document window.
extern const char16_t* const kZeptoJokes[18];

} // namespace document
