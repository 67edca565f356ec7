// The main window's controls at their places, and its menu tree.
#include "app/Main.h"
#include "app/frmBrowse.h"

#include "base/API.h"
#include "base/Art.h"
#include "capture/Overlays.h"
#include "document/PictureParams.h"
#include "platform/forms/Handles.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// A fixed scale, the one of 96 dots per inch (1440 / 96). It does not follow the screen's real
// resolution.
constexpr int kTw = 15; // twips per pixel

// Rounds to the nearest pixel by adding a half and cutting off: 375 twips give 25, and 1000 give
// 66.67, so 67. This holds for values from zero up, since the cast cuts towards zero.
int px(double twips) { return static_cast<int>(twips / kTw + 0.5); }

// Places a child at a place and size given in twips.
void placeTw(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// The parent widget owns the new box, as is usual in Qt; the pointers kept in Main do not delete
// it.
forms::PictureBox* pictureBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* p = new forms::PictureBox(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setBorderStyle(0); // the boxes that have a border say so
    placeTw(p, left, top, width, height);
    return p;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Lets the panel's own drawing show behind the text. A label that needs a filled background
    // has to switch this off again, as ShapePicSelColor does.
    l->setAttribute(Qt::WA_TranslucentBackground);
    placeTw(l, left, top, width, height);
    return l;
}

// A null image gives a null pixmap, so a picture that did not load leaves a button without an
// icon.
QPixmap artPixmap(const QString& name) { return QPixmap::fromImage(Art::LoadArt(name)); }

} // namespace

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    // QCoreApplication::exit ends a running event loop; called before the loop has started it has
    // no effect.
    endProgram = [] { QCoreApplication::exit(0); };
    InitializeComponent();
    // The new-image dialog creates its document in this window.
    document::setPictureHost(this);
}

// The members have to be taken down by hand because Qt deletes the child widgets later, in the
// base class destructor, when the members of Main are already gone.
Main::~Main()
{
    // Another window may have become the host since; its registration is left alone.
    if (document::pictureHost() == this) document::setPictureHost(nullptr);
    // The browser was made with a reference to this window, so it goes while the window is still
    // whole.
    browser.reset();
    // The timers stop before the menus go, so that no tick finds them half destroyed.
    Timer1.setEnabled(false);
    tmrKeys.setEnabled(false);
    Timer3.setEnabled(false);
    Tim.setEnabled(false);
    // Both arrays are built on items that ownedMenus_ owns (rec0 and plug0 of buildMenus), so they
    // are released before those items. The loop after them deletes from the back because addMenu
    // stores a parent ahead of its children.
    mRec.reset();
    mPlug.reset();
    while (!ownedMenus_.empty()) ownedMenus_.pop_back(); // items before their menus
}

// The order of the steps matters. Panels come before the controls on them, controls before the
// connect calls that use them, and buildMenus before the later connect calls that may look up an
// item. layoutPanels checks only central_ for null, so the panels and mdi must exist when it is
// called.
void Main::InitializeComponent()
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Grabbo!"));
    // The program's icon: the main window's, which the document windows take, and the one of
    // every other window of the run.
    const QImage programIcon = Art::LoadArt(QStringLiteral("Grabbo"));
    if (!programIcon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(programIcon)));
        QApplication::setWindowIcon(windowIcon());
    }
    setAcceptDrops(true);
    // The design place and size.
    move(px(165), px(465));
    // 7485 by 6270 twips are 499 by 418 pixels.
    resize(px(7485), px(6270));

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("client"));
    setCentralWidget(central_);
    // From here on size changes of central_ reach eventFilter and through it layoutPanels.
    // central_ gets no Qt layout, so nothing else places the panels.
    central_->installEventFilter(this);

    mdi = new QMdiArea(central_);
    mdi->setObjectName(QStringLiteral("mdi"));
    mdi->setBackground(QColor(128, 128, 128));

    // The toolbar area along the top, with its splitter line.
    MainPan = pictureBox(central_, "MainPan", 0, 0, 7425, 945);
    // The line takes the last 45 twips of MainPan: 900 + 45 = 945, or pixels 60 to 63.
    imSlide = pictureBox(MainPan, "imSlide", 0, 900, 7425, 45);
    imSlide->setAutoRedraw(true);
    imSlide->setMousePointer(forms::vbSizeNS);

    // Hidden pictures of the toolbar area.
    tempPicBox = pictureBox(MainPan, "tempPic", 0, 0, 1200, 1200);
    tempPicBox->setBackColor(0x00FFFFFF);
    tempPicBox->setScaleMode(forms::vbPixels);
    tempPicBox->setAutoRedraw(true);
    // Off is the resting state. OpenPic and mReOpen_Click switch it on for the time of a load, so
    // that the box takes the size of the picture, and read the document's size from the box
    // afterwards.
    tempPicBox->setAutoSize(false);
    tempPicBox->hide();
    // This size is known in pixels, 602 by 13; the factor turns it into the twips that pictureBox
    // expects.
    Small = pictureBox(MainPan, "Small", 0, 0, 602 * kTw, 13 * kTw);
    Small->setScaleMode(forms::vbPixels);
    Small->setAutoRedraw(true);
    Small->setPicture(Art::LoadArt(QStringLiteral("Small")));
    Small->hide();
    obrBG = pictureBox(MainPan, "obrBG", 0, 0, 1485, 1800);
    obrBG->setScaleMode(forms::vbPixels);
    obrBG->setAutoRedraw(true);
    obrBG->setBackColor(0x00C0C0C0);
    obrBG->hide();

    buildToolbars();
    buildToolPanel();
    buildColourPanel();
    // Connected after both panels are built, since the colour controls are spread over them: the
    // swatches clr1 and clr2 lie on the tool panel, the palettes on addit.
    connectToolPalette();
    connectColourPanel();

    // The status strip along the bottom.
    Shpora = pictureBox(central_, "Shpora", 0, 0, 7425, 255);
    inf = label(Shpora, "inf", QString(), 45, 0, 7000, 255);

    buildMenus();
    // Places the panels once before the window is shown. Later calls come from eventFilter and
    // from subOpcChange.
    layoutPanels();
    connectCaptures();
    connectCommands();
    connectStatusLine();
}

void Main::buildToolbars()
{
    // The pictures are found by name and number, counted from 1: the File bar loads TBFile1 to
    // TBFile6. A larger count needs pictures with the following numbers, and texts for the new
    // buttons in mkFace.
    auto make = [this](const char* name, const QString& art, int count) {
        auto* tb = new controls::EasyToolBar(MainPan);
        tb->setObjectName(QString::fromLatin1(name));
        tb->setStepMoveY(28);
        for (int n = 1; n <= count; ++n) tb->setPicture(n, artPixmap(art + QString::number(n)));
        tb->setMax(vb::Integer(count)); // the number of buttons
        tb->resize(tb->width(), 28);
        tb->mkBtn();
        return tb;
    };
    TBFile = make("TBFile", QStringLiteral("TBFile"), 6);
    TBEdit = make("TBEdit", QStringLiteral("TBEdit"), 6);
    TBCapture = make("TBCapture", QStringLiteral("TBCapture"), 6);
    TBPicture = make("TBPicture", QStringLiteral("TBPicture"), 10);
    // The delay toolbar has no buttons: it carries the delay box.
    TBZadergka = new controls::EasyToolBar(MainPan);
    TBZadergka->setObjectName(QStringLiteral("TBZadergka"));
    TBZadergka->setStepMoveY(28);
    TBZadergka->setMax(0);
    TBZadergka->setCanEdit(false);
    // Wide enough for the delay box: it starts at pixel 16 and is 2400 twips, or 160 pixels, wide,
    // so it ends at 176 of 180.
    TBZadergka->resize(180, 28);
    txtTime = new controls::TextScr(TBZadergka);
    txtTime->setObjectName(QStringLiteral("txtTime"));
    txtTime->move(16, 5);
    // This call takes twips, while move above takes pixels.
    txtTime->setSizeTw(2400, 255);
    txtTime->setCaption(QStringLiteral("Задержка:"));
    // A first value; subOpcChange writes the stored delay here and mkFace replaces the caption.
    txtTime->setText(QStringLiteral("0"));
    txtTime->setAlignText(0);

    // Two rows: File, Edit and the delay box; then Capture and Picture.
    TBFile->move(0, 0);
    // Each bar starts where the one before it ends, so the widths must be final by now. The two
    // rows of 28 pixels end at 56, above the splitter line at 60.
    TBEdit->move(TBFile->x() + TBFile->width(), 0);
    TBZadergka->move(TBEdit->x() + TBEdit->width(), 0);
    TBCapture->move(0, 28);
    TBPicture->move(TBCapture->width(), 28);
}

void Main::buildToolPanel()
{
    instrumenty = pictureBox(central_, "instrumenty", 0, 0, 1335, 4500);
    instrumenty->setBorderStyle(1);
    instrumenty->setAutoRedraw(true);
    toolGroup = new QButtonGroup(this);
    // With an exclusive group a click on the tool that is down does not release it, so one tool
    // stays chosen.
    toolGroup->setExclusive(true);
    struct ToolDef {
        QToolButton** button;
        const char* name;
        int left, top;
    };
    // The index in this table is the tool's number. ToolValue reads toolButtons with a
    // document::Tool value, the menu items of buildMenus click toolButtons with the same index,
    // and the group uses it as its id. The rows must therefore keep the order of that enumeration.
    // Each entry also holds the address of the named member that the loop fills.
    const ToolDef defs[document::kToolCount] = {
        {&iPenc, "iPenc", 120, 120},      {&iLastik, "iLastik", 480, 120}, {&iPipetka, "iPipetka", 840, 120},
        {&iLine, "iLine", 120, 480},      {&iCirc, "iCirc", 480, 480},     {&iRamka, "iRamka", 840, 480},
        {&iSel, "iSel", 120, 840},        {&iText, "iText", 480, 840},     {&iFlood, "iFlood", 840, 840},
        {&iRazm, "iRazm", 120, 1200},     {&iBrizg, "iBrizg", 480, 1200},  {&iStamp, "iStamp", 840, 1200},
    };
    for (int i = 0; i < document::kToolCount; ++i) {
        auto* b = new QToolButton(instrumenty);
        b->setObjectName(QString::fromLatin1(defs[i].name));
        b->setCheckable(true);
        // A click on a tool leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setIcon(artPixmap(QString::fromLatin1(defs[i].name)));
        b->setIconSize(QSize(16, 16));
        // The buttons are 25 pixels wide and stand 24 apart (360 twips), so neighbours share one
        // pixel of border.
        placeTw(b, defs[i].left, defs[i].top, 375, 375);
        toolGroup->addButton(b, i);
        *defs[i].button = b;
        toolButtons[i] = b;
    }
    // Done before connectToolPalette runs, so this first choice calls no handler of it.
    iPenc->setChecked(true);
    // The selected tool stays down.
    instrumenty->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px outset #a0a0a0; background: #d4d0c8; }"
        "QToolButton:checked { border: 1px inset #808080; background: #eeeeee; }"));

    // The pen width.
    perorazmer = pictureBox(instrumenty, "perorazmer", 180, 1665, 1020, 825);
    iWidth = pictureBox(perorazmer, "iWidth", 0, 0, 540, 540);
    iWidth->setBorderStyle(1);
    iWidth->setBackColor(0x000000);
    iWidth->setForeColor(0xFFFFFF);
    iWidth->setAutoRedraw(false);
    CSize = new QScrollBar(Qt::Vertical, perorazmer);
    CSize->setObjectName(QStringLiteral("CSize"));
    // A new scroll bar stands at 0; the range limits the pen to 1 to 23 before the value 2 is set.
    CSize->setRange(1, 23);
    CSize->setValue(2);
    CSize->setFocusPolicy(Qt::NoFocus);
    placeTw(CSize, 540, 0, 255, 495);
    // PenWidth reads the draw width of this box and not the scroll bar. Any change of CSize has to
    // be carried over here, or the documents go on with the old width.
    iWidth->setDrawWidth(CSize->value());
    labPero = label(perorazmer, "labPero", QString::number(CSize->value()), 0, 540, 510, 255);
    labPero->setAlignment(Qt::AlignCenter);
    // The minus stands above the plus because the value of a vertical scroll bar grows downwards.
    Label2 = label(perorazmer, "Label2", QStringLiteral("-"), 855, 0, 150, 255);
    Label1 = label(perorazmer, "Label1", QStringLiteral("+"), 855, 240, 150, 255);

    // The colour frame with the two swatches and the swap button.
    cveta = new QWidget(instrumenty);
    cveta->setObjectName(QStringLiteral("cveta"));
    placeTw(cveta, 180, 2430, 855, 975);
    clr1 = pictureBox(cveta, "clr1", 120, 240, 375, 375);
    clr1->setBorderStyle(1);
    clr1->setBackColor(0x000000);
    clr2 = pictureBox(cveta, "clr2", 360, 480, 375, 375);
    clr2->setBorderStyle(1);
    clr2->setBackColor(0xFFFFFF);
    // The swatches overlap: clr1 reaches to 495 twips and clr2 begins at 360. clr2 was made later
    // and would lie on top without this.
    clr1->raise();
    men = pictureBox(cveta, "men", 540, 225, 210, 225);
    // The box takes the size of its picture, so the size given above is only a first one.
    men->setAutoSize(true);
    men->setPicture(Art::LoadArt(QStringLiteral("men")));

    // The tool options, hidden until a tool shows them.
    iZalivka = new QCheckBox(QStringLiteral("Заливка"), instrumenty);
    iZalivka->setObjectName(QStringLiteral("iZalivka"));
    placeTw(iZalivka, 135, 3645, 975, 255);
    sbPlosh = new QScrollBar(Qt::Horizontal, instrumenty);
    sbPlosh->setObjectName(QStringLiteral("sbPlosh"));
    // Setting the range lifts the value from 0 to 4, so SprayArea gives no less than 4; in the
    // same way SprayDots starts at 1.
    sbPlosh->setRange(4, 260);
    placeTw(sbPlosh, 0, 3600, 1215, 255);
    sbKolvoToch = new QScrollBar(Qt::Horizontal, instrumenty);
    sbKolvoToch->setObjectName(QStringLiteral("sbKolvoToch"));
    sbKolvoToch->setRange(1, 20);
    placeTw(sbKolvoToch, 0, 3915, 1215, 255);
    btnStamp = new controls::TarvelinBtn(instrumenty);
    btnStamp->setObjectName(QStringLiteral("btnStamp"));
    btnStamp->setCaption(QStringLiteral("Штамп..."));
    btnStamp->setUpdInterval(100);
    placeTw(btnStamp, 180, 3510, 915, 330);
    Command1 = new controls::TarvelinBtn(instrumenty);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("Шрифт"));
    Command1->setUpdInterval(100);
    placeTw(Command1, 180, 3870, 915, 330);
    // The casts give the list one element type, which the loop needs because the controls are of
    // different classes.
    for (QWidget* w : {static_cast<QWidget*>(iZalivka), static_cast<QWidget*>(sbPlosh),
                       static_cast<QWidget*>(sbKolvoToch), static_cast<QWidget*>(btnStamp),
                       static_cast<QWidget*>(Command1)})
        w->hide();
}

void Main::buildColourPanel()
{
    addit = pictureBox(central_, "addit", 0, 0, 1035, 4500);
    addit->setBorderStyle(1);
    // Drawing on this panel is measured in pixels, while pictureBox and label still take twips for
    // the places of the children.
    addit->setScaleMode(forms::vbPixels);
    addit->setAutoRedraw(true);
    // On addit, places are in pixels: the twips values divided by 15.
    PicSelColor = pictureBox(addit, "PicSelColor", 75, 15, 840, 1725);
    PicSelColor->setScaleMode(forms::vbPixels);
    PicSelColor->setAutoRedraw(true);
    PicSelColor->setPicture(Art::LoadArt(QStringLiteral("PicSelColor")));
    // One pixel to the left of its design place, so that "Цвет:" fits before the colour sample
    // in the program's font.
    Label3 = label(addit, "Label3", QStringLiteral("Цвет:"), 30, 1815, 465, 225);
    ShapePicSelColor = label(addit, "ShapePicSelColor", QString(), 495, 1800, 375, 225);
    // The shape is filled (translucency also left the system background off).
    ShapePicSelColor->setAttribute(Qt::WA_TranslucentBackground, false);
    ShapePicSelColor->setAttribute(Qt::WA_NoSystemBackground, false);
    ShapePicSelColor->setStyleSheet(QStringLiteral("border: 1px solid black; border-radius: 4px;"));
    // Starts hidden, together with no caption and no fill colour of its own.
    ShapePicSelColor->hide();
    Label5 = label(addit, "Label5", QStringLiteral("R:\nG:\nB:"), 90, 2055, 225, 735);
    // The caption has three lines, one for each colour part, and starts at the same height as the
    // value box prntClr next to it.
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prntClr = pictureBox(addit, "prntClr", 315, 2055, 615, 735);
    prntClr->setBorderStyle(1);
    prntClr->setBackColor(0x000000);
    prntClr->setForeColor(0x282828);
    prntClr->setScaleMode(forms::vbPixels);
    prntClr->setAutoRedraw(true);
    Label4 = label(addit, "Label4", QStringLiteral("Системные:"), 15, 2790, 1000, 225);
    SysClr = pictureBox(addit, "SysClr", 15, 3015, 930, 1455);
    SysClr->setScaleMode(forms::vbPixels);
    SysClr->setAutoRedraw(true);
    SysClr->setBorderStyle(1);
    // The instance marker box lies in the colour panel until start-up moves it.
    indit = new QLabel(QStringLiteral("<*=--=-=-=-Grabbo!-=-=-=-=-==-*>"), addit);
    indit->setObjectName(QStringLiteral("indit"));
    placeTw(indit, 450, 4500, 420, 240);
    indit->hide();
    // The stamp and the hidden pointer pictures.
    PicStampBox = pictureBox(addit, "PicStamp", 0, 0, 240, 240);
    PicStampBox->setAutoRedraw(true);
    // The box follows the size of the stamp put into it. Documents reach it through PicStamp.
    PicStampBox->setAutoSize(true);
    PicStampBox->setBackColor(0x00FF00FF);
    PicStampBox->hide();
    // CursorPicture uses a document::CursorImage value as index into cursorImages, so the names
    // must stay in the order of that enumeration. The 13 appears again as the bound of the loop.
    static const char* const cursorNames[13] = {"Karand", "Lastik", "krest", "flood", "brizg", "StampAdd", "TextAdd",
                                                "pramoug", "linii", "pipetka", "vydelenie", "krug", "mov"};
    for (int i = 0; i < 13; ++i) cursorImages[i] = Art::LoadArt(QString::fromLatin1(cursorNames[i]));
    SelWin = Art::LoadArt(QStringLiteral("krest"));
}

// ownedMenus_ owns the item; the returned pointer stays good until the destructor empties that
// list. Without a parent the item goes to the menu bar. menuOrder keeps the order of creation,
// parents ahead of their children.
forms::Menu* Main::addMenu(forms::Menu* parent, const QString& name, const QString& caption, const QKeySequence& key)
{
    std::unique_ptr<forms::Menu> m = parent ? std::make_unique<forms::Menu>(parent, name, caption)
                                            : std::make_unique<forms::Menu>(menuBar(), name, caption);
    if (!key.isEmpty()) m->setShortcut(key);
    forms::Menu* raw = m.get();
    ownedMenus_.push_back(std::move(m));
    menuOrder.push_back(raw);
    // The first item with a name keeps it: a second one would be created and shown, but menu()
    // would go on returning the first.
    if (!menuByName_.count(name)) menuByName_[name] = raw;
    return raw;
}

// An unknown name raises error 9 and never returns a null item. A wrong name in one of the connect
// methods called by buildMenus therefore breaks off the construction of the window, while mkFace
// passes over it.
forms::Menu& Main::menu(const QString& name)
{
    auto it = menuByName_.find(name);
    if (it == menuByName_.end()) vb::Raise(9);
    return *it->second;
}

// The names are what the rest of the program uses to find an item, so they must match kMenuTexts
// and the connect methods. The captions are first texts that mkFace replaces from the language
// file.
void Main::buildMenus()
{
    using K = QKeySequence;
    auto top = [this](const char* name, const QString& caption) {
        return addMenu(nullptr, QString::fromLatin1(name), caption);
    };
    // Without a key the item gets an empty sequence, which addMenu does not set.
    auto item = [this](forms::Menu* parent, const char* name, const QString& caption, const char* key = nullptr) {
        return addMenu(parent, QString::fromLatin1(name), caption, key ? K(QString::fromLatin1(key)) : K());
    };

    forms::Menu* f = top("mFile", QStringLiteral("&Файл"));
    item(f, "mNew", QStringLiteral("&Новый..."), "Ctrl+N");
    item(f, "mOpen", QStringLiteral("&Открыть..."), "Ctrl+O");
    item(f, "mSave", QStringLiteral("&Сохранить"), "Ctrl+S");
    item(f, "mSaveAs", QStringLiteral("Сохранить &как..."), "F2");
    item(f, "mPrint", QStringLiteral("&Печать..."), "Ctrl+P");
    item(f, "mObzor", QStringLiteral("О&бзор..."), "F12");
    item(f, "mReOpen", QStringLiteral("Пе&реоткрыть"), "Ctrl+R");
    forms::Menu* recent = item(f, "mRecent", QStringLiteral("Пос&ледние открытые"));
    // Element 0 of the recent files doubles as the placeholder for an empty list. It stays grey
    // until addMnuRecent gives it a title and enables it.
    forms::Menu* rec0 = item(recent, "mRec", QStringLiteral("(ПУСТО)"), "Ctrl+L");
    rec0->setEnabled(false);
    item(f, "mClose", QStringLiteral("&Закрыть"), "Ctrl+F4");
    item(f, "sep5", QStringLiteral("-"));
    item(f, "mExit", QStringLiteral("&Выход"))->onClick = [this](int) { mExit_Click(); };

    forms::Menu* e = top("mEdit", QStringLiteral("&Правка"));
    item(e, "mUndo", QStringLiteral("&Отменить"), "Ctrl+Z");
    item(e, "mRedo", QStringLiteral("&Повторить"), "Ctrl+Y");
    item(e, "sep1", QStringLiteral("-"));
    item(e, "mSelAll", QStringLiteral("&Выделить всё"), "Ctrl+A");
    item(e, "mCut", QStringLiteral("В&ырезать"), "Ctrl+X");
    item(e, "mCopy", QStringLiteral("&Копировать"), "Ctrl+C");
    item(e, "mPaste", QStringLiteral("В&ставить"), "Ctrl+V");
    item(e, "mDel", QStringLiteral("&Удалить"), "Del");

    forms::Menu* v = top("mView", QStringLiteral("&Вид"));
    item(v, "mFullScr", QStringLiteral("&Полноекранный просмотр"), "F4");
    item(v, "mHideAll", QStringLiteral("&Скрыть/показать все панели"), "F5");

    forms::Menu* p = top("mPicture", QStringLiteral("&Рисунок"));
    item(p, "mScale", QStringLiteral("&Растянуть..."), "Shift+F1");
    item(p, "mHolstSize", QStringLiteral("&Изменить размер..."), "Shift+F2");
    item(p, "mRazm", QStringLiteral("&Задать размер..."), "Shift+F3");
    // The plug-in menu shows once a plug-in has loaded; its items are loaded by the plug-in
    // host, element 0 is the hidden design item.
    forms::Menu* plugis = item(p, "mPlugis", QStringLiteral("Плагины"));
    forms::Menu* plug0 = item(plugis, "mPlug", QString());
    plug0->setVisible(false);
    plugis->setVisible(false);
    item(p, "mTormash", QStringLiteral("&Перевернуть \"Вверх тормашками\""), "Shift+F4");
    item(p, "mZerk", QStringLiteral("&Отразить зеркально"), "Shift+F5");
    item(p, "mRot", QStringLiteral("По&вернуть..."), "Shift+F6");
    item(p, "mInvert", QStringLiteral("И&нвертировать"), "Shift+F7");
    item(p, "mBC", QStringLiteral("Из&менить яркость/контраст..."), "Shift+F8");
    item(p, "mClear", QStringLiteral("О&чистить"), "Shift+F9");
    item(p, "mGradient", QStringLiteral("&Градиентно залить..."), "Shift+F11");
    item(p, "mSetWelp", QStringLiteral("&Сделать обоями на рабочем столе"), "Shift+F12");

    // These six items and the tools below get no key sequence; mkKeysForMnu writes their keys into
    // the captions.
    forms::Menu* s = top("mScrn", QStringLiteral("&Скриншот"));
    item(s, "mAllScreen", QStringLiteral("Весь &экран"));
    item(s, "mActWindow", QStringLiteral("&Активное окно"));
    item(s, "mWindow", QStringLiteral("&Окно или элемент окна..."));
    item(s, "mRegion", QStringLiteral("О&бласть на экране..."));
    item(s, "mActWClient", QStringLiteral("&Клиентская часть активного окна"));
    item(s, "mFreeReg", QStringLiteral("&Произвольный регион..."));

    forms::Menu* t = top("mInstrum", QStringLiteral("&Инструменты"));
    // In the order of the defs table in buildToolPanel, since item i clicks button i. With the
    // tables out of step, an item would choose another tool.
    static const char* const toolItems[document::kToolCount][2] = {
        {"mInstrKar", "&Карандаш"},       {"mInstrLastik", "&Ластик"},  {"mInstrPipet", "&Пипетка"},
        {"mInstrLin", "Л&инии"},          {"mInstrElips", "&Элипс"},    {"mInstrPram", "Пр&ямоугольник"},
        {"mInstrSel", "&Выделение"},      {"mInstrText", "&Текст"},     {"mInstrZaliv", "&Заливка"},
        {"mInstrRazm", "&Размазыватель"}, {"mInstrSpray", "Р&аспылитель"}, {"mInstrShtamp", "&Штамп"},
    };
    for (int i = 0; i < document::kToolCount; ++i) {
        // The captions hold Cyrillic letters and must be read as UTF-8; the names are plain ASCII.
        forms::Menu* m = item(t, toolItems[i][0], QString::fromUtf8(toolItems[i][1]));
        m->action()->setCheckable(true);
        // The item sets its button; the button's own handler does the rest.
        m->onClick = [this, i](int) { toolButtons[i]->click(); };
    }

    forms::Menu* w = top("mWindows", QStringLiteral("&Окна"));
    item(w, "mKask", QStringLiteral("&Каскадом"), "Ctrl+K");
    item(w, "mGoriz", QStringLiteral("По &горизонтали"), "Ctrl+G");
    item(w, "mVertik", QStringLiteral("По &вертикали"), "Ctrl+W");
    item(w, "sep2", QStringLiteral("-"));
    item(w, "mSettings", QStringLiteral("Окно &настройки..."), "F3");
    item(w, "sep3", QStringLiteral("-"));
    item(w, "mMinim", QStringLiteral("&Свернуть все"), "Ctrl+M");
    item(w, "mVost", QStringLiteral("В&осстановить все"), "Ctrl+T");
    item(w, "mCloseAll", QStringLiteral("&Закрыть все"), "Ctrl+Shift+F12");

    forms::Menu* h = top("mSpravka", QStringLiteral("Спр&авка"));
    item(h, "mHelp", QStringLiteral("&Помощь"), "F1");
    item(h, "mAbout", QStringLiteral("&О программе..."), "Ctrl+F1");
    item(h, "sep4", QStringLiteral("-"));
    item(h, "mPage", QStringLiteral("Официальный &сайт"), "Ctrl+H");
    item(h, "mMail", QStringLiteral("&Напиши мне!"), "Ctrl+E");

    // The arrays come before the connect calls, because connectFileCommands sets the click handler
    // of mRec. Both start with the item made above as element 0, and addMnuRecent loads further
    // ones when needed.
    mRec = std::make_unique<forms::MenuArray>(rec0, 0);
    mPlug = std::make_unique<forms::MenuArray>(plug0, 0);
    // Called when the whole tree stands, since these methods look up their items by name.
    connectFileCommands();
    connectEditCommands();
    connectPictureCommands();
    connectPlugins();
    connectDialogCommands();
    connectWindowCommands();
    connectWallpaper();
}

controls::cPicInMenu& Main::picInMenu()
{
    // Made at the first call and kept, so later callers get the same object. It lives as long as
    // this window.
    if (!picInMenu_) picInMenu_ = std::make_unique<controls::cPicInMenu>();
    return *picInMenu_;
}

// The panels of the client area: the toolbar area along the top, the status strip along the
// bottom, the tool panel at the left and the colour panel at the right; the documents between.
void Main::layoutPanels()
{
    // Until InitializeComponent has made the client area there is nothing to place.
    if (!central_) return;
    const int W = central_->width();
    const int H = central_->height();
    int top = 0, bottom = H, left = 0, right = W;
    // A hidden flag is asked for, not visibility on the screen, so the layout also comes out right
    // before the window is shown.
    if (MainPan->isVisibleTo(this) || !MainPan->isHidden()) {
        MainPan->setGeometry(0, 0, W, MainPan->height());
        top = MainPan->height();
    }
    if (!Shpora->isHidden()) {
        Shpora->setGeometry(0, H - Shpora->height(), W, Shpora->height());
        bottom = H - Shpora->height();
    }
    // A side panel keeps what was drawn on it and takes the back colour where it grows: one
    // that grew gets its texture again, all over.
    auto placePanel = [this](forms::PictureBox* panel, const QRect& r) {
        // Compared before setGeometry, which overwrites the old size.
        const bool grew = r.height() > panel->height() || r.width() > panel->width();
        panel->setGeometry(r);
        // No texture is painted until loaded_ is set. A failure in painting is ignored, because it
        // must not stop the placing of the remaining panels.
        if (grew && loaded_) vb::ignoreErrors([panel] { API::PaintBack(*panel); });
    };
    if (!instrumenty->isHidden()) {
        // The side panels fill the height between the toolbar area and the status strip. With a
        // client height of 400 and the design heights of 63 and 17, top is 63, bottom 383 and the
        // panel 320 high. In a very low window the height stops at 0.
        placePanel(instrumenty, QRect(0, top, instrumenty->width(), std::max(0, bottom - top)));
        left = instrumenty->width();
    }
    if (!addit->isHidden()) {
        placePanel(addit, QRect(W - addit->width(), top, addit->width(), std::max(0, bottom - top)));
        right = W - addit->width();
    }
    // The documents get what is left. At a client width of 499, with 89 pixels at the left and 69
    // at the right, that is 341 from x = 89. The lower limit of 0 covers a window narrower than
    // its two side panels.
    mdi->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

bool Main::eventFilter(QObject* watched, QEvent* event)
{
    // LayoutRequest is what Qt posts to a parent when a child is shown or hidden, so the documents
    // also take up or give back the room of a panel.
    if (watched == central_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        layoutPanels();
    // The event is watched and not consumed: central_ still handles it itself.
    return QMainWindow::eventFilter(watched, event);
}
