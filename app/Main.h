#pragma once
// Main: the MDI frame of the program. It holds the menus, the five toolbars in the panel
// `MainPan`, the tool panel `instrumenty` at the left, the colour panel `addit` at the right,
// the status strip `Shpora` at the bottom, the hidden pictures and the timers; the document
// windows sit in its MDI area.
//
// The members are spread over several files: MainLayout.cpp (the controls and the menu tree),
// MainStart.cpp (load, the plug-in installation, the hand-over, resize, activation, drop,
// Exit and the orderly end), MainFace.cpp (texts from the language file, the hotkey texts,
// applying the options), MainHost.cpp (what a document window needs of the main window).
// MainTools.cpp and MainColors.cpp belong to the tool palette and the colour panel,
// MainCommands.cpp to the command enabling, the toolbars' commands and the hand-over reader,
// MainStatus.cpp to the status line, MainDialogs.cpp to print, browse, full screen and about,
// MainWindows.cpp to the window, view and help commands and the options window, MainPlugins.cpp
// to the plug-in items, MainPicture.cpp to the picture commands, MainWallpaper.cpp to the
// wallpaper command.
//
// Geometry of the window itself is in twips, 15 per pixel: Left and Top with the frame, Width
// and Height inside it.
#include "capture/Captures.h"
#include "controls/EasyToolBar.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "controls/cPicInMenu.h"
#include "document/DocumentHost.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/VbTypes.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMdiArea;
class QButtonGroup;
class frmBrowse;

namespace capture {
class Overlays;
}

// Options and shared state that the main window sets and other windows read.
namespace app {
extern bool optMinimize;       // "Svorachivat": capture commands minimise the main window
extern bool optPsdMsg;         // "PSD Msg": the loader may show the PSD layer box
extern bool optRestore;        // "Restore": a new document restores a minimised main window
extern bool optCursor;         // "Cursor": captures draw the mouse pointer
extern vb::Long optMilSec;     // "MilSec": 1 means the delay box counts milliseconds
extern vb::Long optAssociations; // "Associatons": the shell verb on picture files
extern vb::Long CaptureDelay;  // milliseconds, 0 to 60000
extern QString StampFile;      // the stamp picture's path
extern vb::Integer RecentCount;
extern std::vector<QString> RecentFiles; // RecentCount + 1 slots
extern bool PanelsVisible[2];  // addit, Shpora as they were when the options were applied
extern bool PanelsHidden;      // the panels are hidden by the panel toggle (F5)
extern vb::Long ColorUnderMouse; // the screen colour under the pointer at the last tick, -1 none

// The picture extensions the program opens, as the file filters give them.
inline const QString pictureExtensions =
    QStringLiteral("*.bmp;*.jpg;*.gif;*.jpeg;*.wmf;*.emf;*.ico;*.cur;*.pcx;*.png;*.tga;*.psd;*.wbmp;*.dib");

// What the load handler decided.
enum class LoadOutcome {
    Running,           // the window is shown and the program runs
    EndedAfterInstall, // a plug-in was installed (or not): the process ends
    EndedAfterHandOver // another instance runs: the file went to it, the process ends
};
} // namespace app

class Main : public QMainWindow, public document::DocumentHost {
    // no signals of its own: the handlers are plain members
public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // ---- the window's events ---------------------------------------------------------------
    // The load handler: `arguments` are the program's arguments (without the program itself);
    // the command line is them joined with blanks, trimmed. Shows the window when it runs on.
    app::LoadOutcome Form_Load(const QStringList& arguments);
    void Form_Activate();
    void Form_Resize();
    void Form_OLEDragDrop(const QStringList& files);
    void Form_Unload(int& Cancel);
    void mExit_Click();
    void mkBG();
    void mkFace();
    void mkKeysForMnu();
    void subOpcChange();

    // ---- file commands and recent files (MainFile.cpp) -----------------------------------------
    void connectFileCommands();             // the File menu's items and the recent items
    void addMnuRecent(const QString& file); // the file to the top of the recent files and menu
    void mNew_Click();
    void mOpen_Click();
    void mSave_Click();                     // Save of the active document
    void mSaveAs_Click();
    void mReOpen_Click();
    void mRec_Click(int index);
    void mClose_Click();
    void mCloseAll_Click();
    // Save As of this document: true only when the picture was written.
    bool SaveAs(document::frmRis& document);

    // ---- edit commands (MainEdit.cpp) ---------------------------------------------------------
    void connectEditCommands();             // the Edit menu's items
    void mUndo_Click();                     // the active document's subUndo (none: nothing)
    void mRedo_Click();                     // the active document's subRedo (none: nothing)
    void mSelAll_Click();                   // the active document's subSelAll (none: nothing)
    void mCut_Click();                      // ... subCut
    void mCopy_Click();                     // ... subCopy
    void mPaste_Click();                    // ... subPaste
    void mDel_Click();                      // ... subDel

    // ---- picture commands (MainPicture.cpp) ---------------------------------------------------
    // Each works on the active document's floating selection when it shows, else its picture;
    // without an active document each does nothing.
    void connectPictureCommands();          // the Picture menu's items (not the plug-ins, wallpaper)
    void mScale_Click();                    // stretch by a percentage
    void mHolstSize_Click();                // canvas size by a percentage
    void mRazm_Click();                     // set size by typed sizes
    void mTormash_Click();                  // flip upside down
    void mZerk_Click();                     // mirror
    void mRot_Click();                      // rotate
    void mInvert_Click();                   // invert colours
    void mBC_Click();                       // brightness and contrast
    void mClear_Click();                    // clear, after a question
    void mGradient_Click();                 // gradient fill

    // The end of the program (Exit, the orderly close). The default quits the event loop;
    // tests put their own.
    std::function<void()> endProgram;

    // Geometry in twips; WindowState 0 normal, 1 minimised, 2 maximised.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double tw);
    void setTop(double tw);
    void setWidth(double tw);
    void setHeight(double tw);
    int WindowState() const;
    void setWindowState(int state);

    QString commandLine;            // the trimmed command line of this start
    vb::Long langSection = 0;       // the section "Main Text"
    HWND desktopHwnd = 0;
    HDC desktopDC = 0;
    vb::Integer snapKeyState = 0;
    vb::Long slideGrabY = 0;
    controls::cPicInMenu& picInMenu();

    QMdiArea* mdi = nullptr;

    // ---- panels, toolbars, hidden pictures ----------------------------------------------------
    forms::PictureBox* MainPan = nullptr;
    forms::PictureBox* imSlide = nullptr;
    forms::PictureBox* Shpora = nullptr;
    QLabel* inf = nullptr;
    controls::EasyToolBar* TBFile = nullptr;
    controls::EasyToolBar* TBEdit = nullptr;
    controls::EasyToolBar* TBZadergka = nullptr;
    controls::TextScr* txtTime = nullptr;
    controls::EasyToolBar* TBCapture = nullptr;
    controls::EasyToolBar* TBPicture = nullptr;
    forms::PictureBox* tempPicBox = nullptr; // `tempPic`
    forms::PictureBox* Small = nullptr;
    forms::PictureBox* obrBG = nullptr;
    QLabel* indit = nullptr;         // the instance marker box (its text is the marker)
    HWND markerWindow = 0;           // the marker as the other processes see it
    QImage SelWin;                   // the pointer of the window overlay

    // ---- timers ------------------------------------------------------------------------------
    forms::Timer Timer1{1, true};      // status line
    forms::Timer tmrKeys{10, true};    // hotkey poller
    forms::Timer Timer3{100, true};    // command enabling and the hand-over
    forms::Timer Tim{1000, false};     // the delayed capture

    // ==== TOOL PALETTE AND COLOUR PANEL: controls shared with MainTools.cpp/MainColors.cpp ====
    forms::PictureBox* instrumenty = nullptr;
    QToolButton* iPenc = nullptr;
    QToolButton* iLastik = nullptr;
    QToolButton* iPipetka = nullptr;
    QToolButton* iLine = nullptr;
    QToolButton* iCirc = nullptr;
    QToolButton* iRamka = nullptr;
    QToolButton* iSel = nullptr;
    QToolButton* iText = nullptr;
    QToolButton* iFlood = nullptr;
    QToolButton* iRazm = nullptr;
    QToolButton* iBrizg = nullptr;
    QToolButton* iStamp = nullptr;
    std::array<QToolButton*, document::kToolCount> toolButtons{};
    QButtonGroup* toolGroup = nullptr;
    forms::PictureBox* perorazmer = nullptr;
    QScrollBar* CSize = nullptr;
    forms::PictureBox* iWidth = nullptr;
    QLabel* labPero = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* iZalivka = nullptr;
    QScrollBar* sbKolvoToch = nullptr;
    QScrollBar* sbPlosh = nullptr;
    controls::TarvelinBtn* btnStamp = nullptr;
    controls::TarvelinBtn* Command1 = nullptr;
    QWidget* cveta = nullptr;
    forms::PictureBox* clr1 = nullptr;
    forms::PictureBox* clr2 = nullptr;
    forms::PictureBox* men = nullptr;
    forms::PictureBox* addit = nullptr;
    forms::PictureBox* PicSelColor = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* ShapePicSelColor = nullptr;
    QLabel* Label5 = nullptr;
    forms::PictureBox* prntClr = nullptr;
    QLabel* Label4 = nullptr;
    forms::PictureBox* SysClr = nullptr;
    forms::PictureBox* PicStampBox = nullptr; // `PicStamp`
    std::array<QImage, 13> cursorImages;       // by document::CursorImage

    // The tool palette (MainTools.cpp). connectToolPalette() wires the handlers once, after
    // the controls are built.
    void connectToolPalette();
    void tool_Click(int index);                  // a tool button (document::Tool order)
    void SelMnu();                               // the Tools menu's check marks from the buttons
    void iWidth_Paint();                         // the pen-width preview (also CSize's Change)
    void btnStamp_Click();                       // the stamp chooser
    void Command1_Click();                       // the font of the text tool
    void imSlide_MouseDown(int Button, int Shift, float X, float Y);
    void imSlide_MouseMove(int Button, int Shift, float X, float Y);
    static QString pictureOpenFilter();          // the picture filter of Open and the stamp

    // The colour panel (MainColors.cpp). connectColourPanel() wires the handlers once.
    void connectColourPanel();
    void clr1_Click();
    void clr2_Click();
    void pickColour(forms::PictureBox& box, int Button, float X, float Y); // palette, swatches
    void men_MouseUp(int Button, int Shift, float X, float Y);            // the swap
    void PrintColorsVal(vb::Long colour);
    void drawSysSwatches();                      // start-up: the system-colour swatches
    vb::Long getClr(HDC hdc, vb::Integer x, vb::Integer y);
    vb::Long NextSysColor(vb::Long slot);
    vb::Long lastShownColor = 0;
    vb::Integer shownR = 0, shownG = 0, shownB = 0;
    std::array<vb::Long, 16> sysFound{};
    vb::Integer sysFoundCount = 0;
    vb::Long sysColorIndex = 0;
    vb::Long swatchSlot = 0;
    // ==== end of the shared block ===========================================================

    // ---- menus (in menu order) ------------------------------------------------------------------
    forms::Menu& menu(const QString& name); // any item by its name (error 9 for none)
    std::vector<forms::Menu*> menuOrder;     // every menu and item, in the order of the tree
    std::unique_ptr<forms::MenuArray> mRec;
    std::unique_ptr<forms::MenuArray> mPlug; // the plug-in items of mPlugis

    // ---- DocumentHost ---------------------------------------------------------------------------
    bool ToolValue(document::Tool t) override;
    int PenWidth() override;
    bool FillChecked() override;
    int SprayDots() override;
    int SprayArea() override;
    forms::PictureBox& PicStamp() override;
    QImage CursorPicture(document::CursorImage c) override;
    vb::Long Clr1() override;
    vb::Long Clr2() override;
    void setClr1(vb::Long colour) override;
    void setClr2(vb::Long colour) override;
    forms::PictureBox& tempPic() override;
    std::vector<QPointer<document::frmRis>>& docs() override;
    int& DocTop() override;
    QMdiArea* MdiArea() override;
    document::frmRis* ActiveDocument() override;
    bool Save(document::frmRis& document) override;
    void OpenPic(const QString& path) override;
    void PopupToolsMenu() override;
    void PopupEditMenu() override;
    void setUndoEnabled(bool on) override;
    void setRedoEnabled(bool on) override;
    QWidget* MainWidget() override;
    QImage MainIcon() override;
    void setMainCaption(const QString& caption) override;
    int MainWindowState() override;
    void setMainWindowState(int state) override;
    bool optRestore() override;
    bool MainIsForeground() override;
    bool CtrlKeyDown() override;
    void ClosePopup() override;

    // Whether some document has unsaved changes (Exit asks before it throws them away).
    bool hasUnsavedDocuments();

    // ---- print, browse, full screen, about (MainDialogs.cpp) ---------------------------------
    void connectDialogCommands();
    void mPrint_Click();
    void mObzor_Click();
    void mView_Click();
    void mFullScr_Click();
    void mAbout_Click();
    std::unique_ptr<frmBrowse> browser; // the thumbnail browser, once shown

    // ---- command enabling, the toolbars' commands, the hand-over (MainCommands.cpp) --------
    void connectCommands();
    // One tick of the 100 ms timer: a file handed over by a second start, then the toolbars.
    void Timer3_Timer();
    // The menus as they open (also the Edit menu a document pops up): their items by the rules.
    void mFile_Click();
    void mEdit_Click();
    void mPicture_Click();
    // The three menus' items brought up to date at once (before a shortcut acts on them).
    void updateMenuItems();
    // The toolbars: the click sound, then the command of the button as if its item were chosen.
    void TBFile_BtnClick(vb::Integer nom);
    void TBEdit_BtnClick(vb::Integer nom);
    void TBPicture_BtnClick(vb::Integer nom);
    // Whether the clipboard holds a bitmap: asked once, asked again when the clipboard changes.
    bool ClipboardHasBitmap();
    // True while OpenPic runs: its boxes run nested loops, and tempPic belongs to it meanwhile.
    bool OpeningPicture() const { return openingPicture_; }
    // True once Form_Load has finished: the two polling timers act only from then on.
    bool LoadFinished() const { return loadFinished_; }

    // ---- the status line (MainStatus.cpp) ---------------------------------------------------
    void connectStatusLine();
    // One tick of the 1 ms timer: the text for what lies under the pointer, the colour readout.
    void Timer1_Timer();

    // ---- window, view and help commands (MainWindows.cpp) ------------------------------------
    void connectWindowCommands();           // the Windows, View (F5) and Help items
    void mKask_Click();                     // cascade
    void mGoriz_Click();                    // side by side
    void mVertik_Click();                   // one above another
    void mSettings_Click();                 // the options window
    void mMinim_Click();
    void mVost_Click();
    void mHideAll_Click();                  // the panel toggle
    void mHelp_Click();
    void mPage_Click();
    void mMail_Click();
    // Shows every document window with the show command: 2 minimised, 1 normal.
    void subWinSize(int flag);

    // ---- the plug-in items (MainPlugins.cpp) ------------------------------------------------
    void connectPlugins();
    // A plug-in item: stops a pending delayed capture, keeps the document's pointer input
    // away, and runs the plug-in on the active picture or its floating selection.
    void mPlug_Click(int index);

    // ---- the wallpaper (MainWallpaper.cpp) --------------------------------------------------
    void connectWallpaper();
    // The active picture, or its floating selection, becomes the desktop's wallpaper; a file
    // that cannot be written or a desktop that does not take it is told in a box.
    void mSetWelp_Click();
    // The wallpaper file: Grabbo/WEB/Wallpaper/Grabbo!_Welpaper.bmp under $XDG_DATA_HOME
    // (else ~/.local/share).
    static QString WallpaperFile();

    // ---- captures (MainCapture.cpp): the commands, Tim, txtTime, TBCapture, tmrKeys ---------
    void connectCaptures();
    std::unique_ptr<capture::CaptureHost> captureHost;
    std::unique_ptr<capture::Captures> captures;
    std::unique_ptr<capture::Overlays> overlays; // the single overlays (goes before the captures)

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool event(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();
    void buildMenus();
    void buildToolPanel();
    void buildColourPanel();
    void buildToolbars();
    void layoutPanels();
    void installPlugin(const QString& src);
    // False when the store could not take the file: the user was told, and this start goes
    // on to open the file itself.
    bool handOver(HWND marker);
    void readStartSettings();
    void scaleCommand(vb::Integer tip);     // stretch (0) or canvas size (1)

    forms::Menu* addMenu(forms::Menu* parent, const QString& name, const QString& caption,
                         const QKeySequence& key = {});
    std::vector<std::unique_ptr<forms::Menu>> ownedMenus_; // parents before their items
    std::map<QString, forms::Menu*> menuByName_;
    std::vector<QPointer<document::frmRis>> docs_;
    int docTop_ = 0;
    bool loaded_ = false;
    bool loadFinished_ = false;
    bool openingPicture_ = false;
    bool clipboardKnown_ = false;
    bool clipboardBitmap_ = false;
    QString shapeFill_;              // the colour ShapePicSelColor is filled with now
    bool unloading_ = false;
    std::unique_ptr<controls::cPicInMenu> picInMenu_;
    QWidget* central_ = nullptr;
};
