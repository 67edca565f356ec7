// The tool palette: the twelve tool buttons and their options, the Tools menu's check marks,
// the pen width and its preview, the stamp chooser, the font of the text tool, and the
// splitter under the toolbar area.
#include "app/Main.h"

#include "base/CommonDialog.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "base/workPlug.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/Events.h"
#include "platform/forms/FontCharset.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/ResumeNext.h"

#include <QPalette>
#include <QPlainTextEdit>

namespace {

using document::Tool;

// The Tools menu items, in the order of the tool buttons.
const char* const kToolItems[document::kToolCount] = {
    "mInstrKar", "mInstrLastik", "mInstrPipet", "mInstrLin",  "mInstrElips", "mInstrPram",
    "mInstrSel", "mInstrText",   "mInstrZaliv", "mInstrRazm", "mInstrSpray", "mInstrShtamp",
};

// The options each tool shows: iZalivka, Command1, sbKolvoToch, btnStamp, sbPlosh.
struct ToolOptions {
    // The initialisers in optionsOf fill these fields by position, and all five are bool, so a
    // changed order here would compile and show the wrong controls.
    bool zalivka, command1, kolvo, stamp, plosh;
};
// Takes the index of a tool button, which has to match the numbering of the Tool enumerators for
// the cast to pick the right row. A tool without a case of its own gets none of the five options.
ToolOptions optionsOf(int tool)
{
    switch (static_cast<Tool>(tool)) {
    case Tool::iCirc:
    case Tool::iRamka: return {true, false, false, false, false};
    case Tool::iText: return {false, true, false, false, false};
    case Tool::iBrizg: return {false, false, true, false, true};
    case Tool::iStamp: return {false, false, true, true, false};
    default: return {false, false, false, false, false};
    }
}

constexpr vb::Long kSplitterTopMin = 20;     // twips: a move up stops before the top passes it
constexpr vb::Long kSplitterBottomMax = 930; // twips: a move down stops the bottom there

} // namespace

QString Main::pictureOpenFilter()
{
    // The filter is a chain of label|pattern pairs. The shared extension list is the pattern of
    // the first label, so a new entry must bring both halves or every pair after it shifts.
    return QStringLiteral("Все поддерживаемые|") + app::pictureExtensions +
           QStringLiteral("|Все файлы|*.*"
                          "|BMP - BitMap Picture|*.bmp"
                          "|JPEG - Joint Photographic Experts Group|*.jpg"
                          "|GIF - Graphics Interchange Format|*.gif"
                          "|WMF - Windows MetaFile vector graphics|*.wmf"
                          "|EMF - Microsoft Enhanced Metafile|*.emf"
                          "|ICO - Icon file|*.ico"
                          "|CUR - Cursor image file|*.cur"
                          "|PCX - PC Paintbrush|*.pcx"
                          "|PNG - Portable Network Graphics|*.png"
                          "|TGA - TarGA true color bitmapped format|*.tga"
                          "|PSD - Photoshop bitmap file|*.psd"
                          "|WBMP - Wireless BitMap|*.wbmp");
}

void Main::connectToolPalette()
{
    // The index is captured by value, so each button keeps its own number after the loop ends.
    for (int i = 0; i < document::kToolCount; ++i)
        QObject::connect(toolButtons[i], &QToolButton::clicked, this,
                         [this, i] { forms::dispatchEvent([&] { tool_Click(i); }); });
    QObject::connect(CSize, &QScrollBar::valueChanged, this, [this](int) { forms::dispatchEvent([&] { iWidth_Paint(); }); });
    iWidth->onPaint = [this] { iWidth_Paint(); };
    QObject::connect(btnStamp, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([&] { btnStamp_Click(); }); });
    QObject::connect(Command1, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([&] { Command1_Click(); }); });
    imSlide->onMouseDown = [this](int b, int s, float x, float y) { imSlide_MouseDown(b, s, x, y); };
    imSlide->onMouseMove = [this](int b, int s, float x, float y) { imSlide_MouseMove(b, s, x, y); };
    // valueChanged comes only when the value changes, so the starting width is drawn here once.
    iWidth_Paint();
}

void Main::tool_Click(int index)
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    // A click that leaves the button unchecked keeps the options as they are; the menu marks are
    // refreshed in either case. For a checked tool all five controls are set, which also hides
    // those of the tool before it.
    if (toolButtons[index]->isChecked()) {
        const ToolOptions o = optionsOf(index);
        iZalivka->setVisible(o.zalivka);
        Command1->setVisible(o.command1);
        sbKolvoToch->setVisible(o.kolvo);
        btnStamp->setVisible(o.stamp);
        sbPlosh->setVisible(o.plosh);
    }
    SelMnu();
}

// Copies the state of the buttons into the menu, pairing kToolItems and toolButtons by index. The
// buttons must already hold their new state when this runs.
void Main::SelMnu()
{
    for (int i = 0; i < document::kToolCount; ++i)
        menu(QString::fromLatin1(kToolItems[i])).setChecked(toolButtons[i]->isChecked());
}

void Main::iWidth_Paint()
{
    vb::ResumeNext next;
    // The width has to be set before the point is drawn, because the preview is a single point
    // whose size comes from the draw width.
    next([&] { iWidth->setDrawWidth(CSize->value()); });
    next([&] { iWidth->Cls(); });
    // The point sits just before the middle: a scale width of 40 puts it at x = 19.
    next([&] { iWidth->PSet(iWidth->ScaleWidth() / 2 - 1, iWidth->ScaleHeight() / 2 - 1, 0xFFFFFF); });
    next([&] { labPero->setText(QString::number(CSize->value())); });
    next([&] {
        QPalette pal = labPero->palette();
        // The number turns redder as the pen grows: width 10 gives red 110. Width 23 gives 253,
        // the last value within the 255 that QColor accepts.
        pal.setColor(QPalette::WindowText, QColor(CSize->value() * 11, 0, 0));
        labPero->setPalette(pal);
    });
}

void Main::btnStamp_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    // This text doubles as the "nothing chosen" result: it is passed to ShowOpen and compared with
    // what comes back, and a match leaves before anything is changed.
    const QString noFile = QStringLiteral("||no!");
    const QString path = CommonDialog::ShowOpen(noFile, pictureOpenFilter(), workPlug::AppDir() + QStringLiteral("Stamps"),
                                                modLanguage::LngText(2, langSection), 4100, this);
    if (path == noFile) return;
    // The button release that closed the dialog must not draw on the document.
    if (document::frmRis* doc = ActiveDocument()) doc->ignoreMouse = true;
    // A file that cannot be read raises here: the stamp and its path stay as they were.
    PicStampBox->setPicture(API::LoadPic(path, false));
    app::StampFile = path;
}

void Main::Command1_Click()
{
    document::frmRis* doc = ActiveDocument();
    if (!doc) {
        forms::MsgBox(modLanguage::LngText(3, langSection), forms::vbInformation | forms::vbOKOnly,
                      modLanguage::LngText(4, langSection));
        return;
    }
    // From here on an error ends the handler silently; what was copied so far stays.
    vb::ignoreErrors([&] {
        modSounds::PlaySnd(modSounds::Sounds[3]);
        CommonDialog::WidgetFontTarget target(&doc->txtPole());
        if (!CommonDialog::ShowFont(this, &target, 256)) return;
        const CommonDialog::FontRecord& r = CommonDialog::FontResult;
        forms::PictureBox& im = doc->im();
        // Work starts from a copy of the picture's font, so attributes not set below keep their
        // values; nothing reaches the picture until setFont.
        QFont f = im.font();
        f.setFamily(r.Name);
        f.setBold(r.Bold);
        f.setItalic(r.Italic);
        // The size is cut to whole points, so 8.25 becomes 8. A size below 1 is raised to 1, since
        // QFont does not accept a point size of zero or less.
        f.setPointSize(std::max(1, static_cast<int>(r.Size)));
        f.setStrikeOut(r.Strikethru);
        f.setUnderline(r.Underline);
        im.setFont(f);
        // The colour picked in the font dialog becomes the primary colour.
        clr1->setBackColor(static_cast<uint32_t>(r.Color));
        forms::setFontCharset(&im, static_cast<int>(r.Charset));
        // Called last, when the picture already has the new font and character set and the primary
        // colour is updated.
        doc->txtPole_Change();
    });
}

void Main::imSlide_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    (void)X;
    // Keeps the height within the splitter at which it was grabbed; imSlide_MouseMove measures
    // every move against it.
    if (Button == forms::vbLeftButton) slideGrabY = vb::CLng(Y);
}

void Main::imSlide_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    (void)X;
    if (Button != forms::vbLeftButton) return;
    vb::ignoreErrors([&] {
        // Y counts from the splitter's own top, so the distance from the grab point is the
        // distance to move: top 300, grabbed at 20, pointer at 50 gives 330. Once the splitter has
        // moved, the pointer is back at 20 and the next move starts from zero.
        const double newTop = imSlide->Top() + Y - slideGrabY;
        // A move up past the limit is dropped whole, not shortened: from top 30, a move of -15
        // would give 15, so the splitter stays at 30 and the panel is not laid out again.
        if (Y < slideGrabY && newTop < kSplitterTopMin) return;
        if (Y > slideGrabY && newTop + imSlide->Height() > kSplitterBottomMax)
            imSlide->setTop(kSplitterBottomMax + slideGrabY - imSlide->Height());
        else
            imSlide->setTop(newTop);
        // The panel ends at the splitter's lower edge, so its height is taken after the splitter
        // has its new top and before the panels are laid out.
        MainPan->setHeight(imSlide->Height() + imSlide->Top());
        layoutPanels();
    });
}
