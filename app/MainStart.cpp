// The main window's start, its window-level events and its end.
#include "app/Main.h"
#include "app/RecentFiles.h"

#include "base/API.h"
#include "base/Art.h"
#include "base/CommonDialog.h"
#include "base/Globals.h"
#include "base/ModOPC.h"
#include "base/Registry.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "capture/Overlays.h"
#include "base/workPlug.h"
#include "document/frmRis.h"
#include "document/workPlug.h"
#include "imaging/API.h"
#include "platform/desktop/Instance.h"
#include "platform/forms/Events.h"
#include "platform/forms/Handles.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WindowFrame.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/ResumeNext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>

namespace app {
bool optMinimize = true;
bool optPsdMsg = true;
bool optRestore = false;
bool optCursor = false;
vb::Long optMilSec = 1;
vb::Long optAssociations = 1;
vb::Long CaptureDelay = 0;
QString StampFile;
vb::Integer RecentCount = 0;
std::vector<QString> RecentFiles(1);
bool PanelsVisible[2] = {true, true};
} // namespace app

namespace {

constexpr double kTw = 15.0;
const QString kNoEnd = QStringLiteral("No End!");
const QString kSetupPlugin = QStringLiteral("-setupPlugin");

// The pixel of a context with one random brightness offset in [-4, 4) on all three channels.
vb::Long stripeColour(HDC dc, int x, int y)
{
    const COLORREF v = GetPixel(dc, x, y);
    const double d = vb::Rnd() * 8.0 - 4.0;
    auto channel = [d](int c) {
        const double r = vb::roundHalfEven(c + d);
        return r > 255 ? 255 : (r < 0 ? 0 : static_cast<int>(r));
    };
    return channel(v & 0xFF) | (channel((v >> 8) & 0xFF) << 8) | (channel((v >> 16) & 0xFF) << 16);
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

} // namespace

// ---- geometry in twips ------------------------------------------------------------------------

// Left and Top are the place of the window with its frame, Width and Height the size of the
// window inside the frame (as the window system takes them for a move and a resize), so that
// a stored place comes back as it was whatever frame the window manager draws.
double Main::Left() const { return pos().x() * kTw; }
double Main::Top() const { return pos().y() * kTw; }
double Main::Width() const { return width() * kTw; }
double Main::Height() const { return height() * kTw; }
void Main::setLeft(double tw) { move(static_cast<int>(tw / kTw), pos().y()); }
void Main::setTop(double tw) { move(pos().x(), static_cast<int>(tw / kTw)); }
void Main::setWidth(double tw) { resize(std::max(1, static_cast<int>(tw / kTw)), height()); }
void Main::setHeight(double tw) { resize(width(), std::max(1, static_cast<int>(tw / kTw))); }

int Main::WindowState() const
{
    const Qt::WindowStates s = windowState();
    if (s & Qt::WindowMinimized) return 1;
    if (s & Qt::WindowMaximized) return 2;
    return 0;
}

void Main::setWindowState(int state)
{
    if (state < 0 || state > 2) vb::Raise(380);
    const Qt::WindowState qs = state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
    QMainWindow::setWindowState(qs);
}

// ---- start-up -----------------------------------------------------------------------------------

app::LoadOutcome Main::Form_Load(const QStringList& arguments)
{
    vb::ResumeNext next;
    next([&] { modLanguage::LoadLanguage(); });
    next([&] { modLanguage::LngApplyFont(this); });
    commandLine = arguments.join(QLatin1Char(' ')).trimmed();

    if (commandLine.endsWith(kSetupPlugin)) {
        QString src = commandLine.left(commandLine.size() - kSetupPlugin.size());
        while (src.endsWith(QLatin1Char(' '))) src.chop(1);
        next([&] { installPlugin(src); });
        return app::LoadOutcome::EndedAfterInstall;
    }

    HWND prev = 0;
    // The look for a running instance and this instance's marker are one step: a start that
    // comes meanwhile waits for the lock before it looks, and then finds the marker.
    registry::SideLock startLock(QStringLiteral("start"));
    next([&] { Registry::FindPrevInstance(prev); });
    if (prev) {
        startLock.release();
        bool handedOver = true;
        next([&] { handedOver = handOver(prev); });
        if (handedOver) return app::LoadOutcome::EndedAfterHandOver;
    }

    // From here on a later start finds this instance (a start that could not hand its file
    // over runs beside the other one, without a marker of its own).
    next([&] {
        indit->setParent(this);
        indit->hide();
        if (!prev && onX11() && desktop::hasDisplay())
            markerWindow = desktop::CreateMarkerWindow(HWND(winId()), Registry::kMarkerText);
    });
    startLock.release();
    next([&] { mkFace(); });
    next([&] { modSounds::SetDefSounds(); });
    next([&] { mkBG(); });
    ModOPC::settingsIgnoreErrors = true;
    API::setLoadContext(tempPicBox, &app::optPsdMsg);
    readStartSettings();
    next([&] {
        const QImage& krest = cursorImages[int(document::CursorImage::krest)];
        const QPoint hot = Art::ArtHotspot(krest);
        PicSelColor->setMouseIcon(krest, hot.x(), hot.y());
        PicSelColor->setMousePointer(forms::vbCustom);
    });
    next([&] {
        picInMenu().SetMenuPic(forms::hwndOf(this), *Small, false,
                               QStringLiteral("1-6, 1-9, 2-3, 6-1, 6-2, 6-3, 6-4, 6-5, 6-6, 6-7, 6-8, 6-9, 6-10, "
                                              "6-11, 6-12, 7-4, 7-6, 7-7, 7-8, 8-3"));
    });
    next([&] { subOpcChange(); });
    // Recent files: an empty key leaves its slot and its menu item as they are.
    for (int i = 0; i < app::RecentCount; ++i) {
        next([&] {
            const QString v = ModOPC::ReadOpt(QStringLiteral("Recent ") + QString::number(i), QString());
            if (v.isEmpty()) return;
            app::RecentFiles[i] = v;
            if (i > 0 && !mRec->exists(i)) mRec->Load(i);
            (*mRec)(i).setEnabled(true);
            (*mRec)(i).setCaption(CommonDialog::GetTitle(app::RecentFiles[i], QString()));
        });
    }
    next([&] { drawSysSwatches(); });
    next([&] {
        desktopHwnd = desktop::GetDesktopWindow();
        desktopDC = GetWindowDC(desktopHwnd);
    });
    snapKeyState = 0; // the key's toggle state: the capture poller takes it over
    next([&] { menu(QStringLiteral("mInstrKar")).setChecked(true); });
    next([&] { mkKeysForMnu(); });
    next([&] { workPlug::LoadPlugs(menu(QStringLiteral("mPlugis")), *mPlug); });
    docTop_ = -1;
    next([&] { modSounds::PlaySnd(modSounds::Sounds[0]); });
    loaded_ = true;
    const QPoint place = pos();
    show();
    // The frame, once the window manager has put it round the window, stands where the
    // settings put the window (a maximised window keeps the place the manager gives it).
    forms::placeOnceFramed(*this, [this, place] {
        if (WindowState() == 0 && pos() != place) move(place);
    });
    // A relative path is taken against the folder the program was started in, so that the
    // document and its recent item name the file from anywhere.
    if (!commandLine.isEmpty()) next([&] { OpenPic(Registry::HandOverPath(commandLine)); });
    loadFinished_ = true;
    return app::LoadOutcome::Running;
}

void Main::readStartSettings()
{
    vb::ResumeNext next;
    auto readLong = [](const char* key, const QString& def) {
        return vb::CLng(ModOPC::ReadOpt(QString::fromLatin1(key), def));
    };
    next([&] { setWidth(ModOPC::ClampVal(readLong("Width", QStringLiteral("0")), 7605, API::VirtScreenWidth(1))); });
    next([&] { setHeight(ModOPC::ClampVal(readLong("Height", QStringLiteral("0")), 6975, API::VirtScreenHeight(1))); });
    next([&] {
        setLeft(ModOPC::ClampVal(readLong("Left", QStringLiteral("0")), 0, API::VirtScreenWidth(1) - vb::Long(Width())));
    });
    next([&] {
        setTop(ModOPC::ClampVal(readLong("Top", QStringLiteral("0")), 0, API::VirtScreenHeight(1) - vb::Long(Height())));
    });
    next([&] { clr1->setBackColor(ModOPC::ClampVal(readLong("Clr1", QStringLiteral("0")), 0, 16777215)); });
    next([&] { clr2->setBackColor(ModOPC::ClampVal(readLong("Clr2", QStringLiteral("16777215")), 0, 16777215)); });
    next([&] { CSize->setValue(ModOPC::ClampVal(readLong("iWidth", QString::number(CSize->value())), 1, 23)); });
    next([&] { app::CaptureDelay = ModOPC::ClampVal(readLong("RealTime", QStringLiteral("1000")), 0, 60000); });
    next([&] { sbKolvoToch->setValue(ModOPC::ClampVal(readLong("Kolvo Tochek", QStringLiteral("2")), 1, 20)); });
    next([&] {
        sbPlosh->setValue(ModOPC::ClampVal(readLong("Plosh Brizg", QStringLiteral("10")), sbPlosh->minimum(), sbPlosh->maximum()));
    });
    next([&] { setWindowState(ModOPC::ClampVal(readLong("Window State", QStringLiteral("0")), 0, 2)); });
    const std::pair<const char*, controls::EasyToolBar*> bars[] = {
        {"TB File Config", TBFile}, {"TB Edit Config", TBEdit}, {"TB Zadergka Config", TBZadergka},
        {"TB Capture Config", TBCapture}, {"TB Picture Config", TBPicture}};
    for (const auto& [key, tb] : bars) {
        next([&] {
            QString cfg = ModOPC::ReadOpt(QString::fromLatin1(key), tb->GetUserConfig());
            tb->SetUserConfig(cfg);
        });
    }
    next([&] {
        const double top = vb::CDbl(ModOPC::ReadOpt(QStringLiteral("Line ReSize Top"), vb::CStr(vb::Single(imSlide->Top()))));
        imSlide->setTop(static_cast<float>(top));
    });
    next([&] {
        MainPan->setHeight(imSlide->Top() + imSlide->Height());
        layoutPanels();
    });
    next([&] {
        app::StampFile = ModOPC::ReadOpt(QStringLiteral("Stamp Picture"), workPlug::AppDir() + QStringLiteral("Stamps/FACE.ICO"));
    });
    // A stamp file that cannot be loaded leaves the stamp without a picture.
    next([&] { PicStampBox->setPicture(API::LoadPic(app::StampFile, false)); });
}

void Main::installPlugin(const QString& src)
{
    // Already in the plug-in folder: nothing to do, and nothing is said.
    if (workPlug::PlugAlreadyInstalled(src)) return;
    // A plug-in is code from outside: it is installed only when the user agrees.
    const QString name = QFileInfo(src).fileName();
    if (forms::MsgBox(QStringLiteral("Установить плагин ") + name + QStringLiteral("?"),
                      forms::vbYesNo | forms::vbQuestion, QStringLiteral("Grabbo!")) != forms::vbYes)
        return;
    const workPlug::InstallResult r = workPlug::InstallPlug(src);
    const vb::Long section = modLanguage::LngFormIndex(QStringLiteral("Main Text"));
    const int text = r == workPlug::InstallResult::Installed ? 6 : 7;
    forms::MsgBox(modLanguage::LngText(vb::Integer(text), section), forms::vbOKOnly, QStringLiteral("Grabbo!"));
}

bool Main::handOver(HWND marker)
{
    // A start with a file passes it (made absolute) and waits at most 20 s for the value to
    // be free; a start that waited in vain ends without bringing the other one forward.
    // A store that cannot be changed (damaged, read-only) would lose the file: the user is
    // told why, and this start opens it itself.
    if (!commandLine.isEmpty()) {
        registry::Status failure = registry::ERROR_SUCCESS;
        if (!Registry::HandOverFile(commandLine, 20000, &failure)) {
            if (failure == registry::ERROR_SUCCESS) return true;
            forms::MsgBox(QStringLiteral("Файл \"") + Registry::HandOverPath(commandLine) +
                              QStringLiteral("\" не передан запущенной копии программы: ") +
                              registry::errorText(failure) + QStringLiteral("\r\nРеестр: ") + registry::storePath() +
                              QStringLiteral("\r\nФайл открывается в новой копии."),
                          forms::vbOKOnly | forms::vbExclamation, QStringLiteral("Grabbo!"));
            return false;
        }
    }
    API::ForceForeground(desktop::GetParentWindow(marker));
    return true;
}

// ---- background texture -------------------------------------------------------------------------

void Main::mkBG()
{
    obrBG->Cls();
    HDC dc = obrBG->hDC();
    const int w = static_cast<int>(obrBG->ScaleWidth());
    const int h = static_cast<int>(obrBG->ScaleHeight());
    for (int y = 0; y < h; ++y) {
        const vb::Long c = stripeColour(dc, 5, y);
        obrBG->Line(0, y, w, y, c);
    }
    API::SetBackTexture(obrBG->hDC(), 99, 120);
}

// ---- window events ---------------------------------------------------------------------------------

void Main::Form_Activate()
{
    vb::ResumeNext next;
    next([&] { API::PaintBack(*addit); });
    next([&] { API::PaintBack(*instrumenty); });
}

void Main::Form_Resize()
{
    static bool inResize = false;
    if (inResize) return;
    inResize = true;
    vb::ResumeNext next;
    next([&] {
        imSlide->setWidth(Width());
        imSlide->Cls();
        imSlide->Line(0, 0, imSlide->ScaleWidth(), 0, GetSysColor(20));
    });
    next([&] {
        if (WindowState() == 0) {
            if (Height() < 6975) setHeight(6975);
            if (Width() < 7605) setWidth(7605);
        }
    });
    inResize = false;
}

void Main::Form_OLEDragDrop(const QStringList& files)
{
    if (files.isEmpty()) return;
    const QFileInfo fi(files.first());
    // A folder is not opened.
    if (fi.exists() && !fi.isDir()) OpenPic(files.first());
}

void Main::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutPanels();
    if (loaded_) forms::dispatchEvent([this] { Form_Resize(); });
}

void Main::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (!loaded_) return;
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        forms::dispatchEvent([this] { Form_Activate(); });
    else if (e->type() == QEvent::WindowStateChange)
        forms::dispatchEvent([this] { Form_Resize(); });
}

void Main::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void Main::dropEvent(QDropEvent* e)
{
    QStringList files;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    if (files.isEmpty()) return; // no file list: nothing happens
    e->acceptProposedAction();
    forms::dispatchEvent([this, files] { Form_OLEDragDrop(files); });
}

// ---- the end ---------------------------------------------------------------------------------------

bool Main::hasUnsavedDocuments()
{
    for (const QPointer<document::frmRis>& d : docs_)
        if (d && d->bIsEdit) return true;
    return false;
}

void Main::mExit_Click()
{
    // Exit ends at once, without the orderly end; unsaved work is not thrown away unasked.
    if (hasUnsavedDocuments() &&
        forms::MsgBox(QStringLiteral("Есть несохранённые рисунки. Выйти без сохранения?"),
                      forms::vbYesNo | forms::vbQuestion, QStringLiteral("Grabbo!")) != forms::vbYes)
        return;
    if (endProgram) endProgram();
}

void Main::closeEvent(QCloseEvent* e)
{
    if (unloading_) {
        e->accept();
        return;
    }
    // The document windows close first, in order; each may ask, and a Cancel there (or a save
    // that did not happen) keeps that window and the rest open and stops the close.
    for (QMdiSubWindow* w : mdi->subWindowList()) {
        if (!w->close()) {
            e->ignore();
            return;
        }
    }
    int cancel = 0;
    forms::dispatchEvent([&] { Form_Unload(cancel); });
    e->accept();
    if (strTmp != kNoEnd && endProgram) endProgram();
}

void Main::Form_Unload(int& Cancel)
{
    (void)Cancel;
    unloading_ = true;
    vb::ResumeNext next;
    next([&] {
        if (overlays) overlays->UnloadAll();
    });
    next([&] { modSounds::PlaySnd(modSounds::Sounds[4]); });
    auto write = [&](const char* key, const QString& value) {
        next([&] { ModOPC::WriteOpt(QString::fromLatin1(key), value); });
    };
    auto single = [](double v) { return vb::CStr(vb::Single(v)); };
    if (WindowState() == 0) {
        write("Left", single(Left()));
        write("Top", single(Top()));
        write("Height", single(Height()));
        write("Width", single(Width()));
    }
    write("RealTime", vb::CStr(vb::Long(app::CaptureDelay)));
    write("MilSec", vb::CStr(vb::Long(app::optMilSec)));
    write("Clr1", vb::CStr(vb::Long(clr1->BackColor())));
    write("Clr2", vb::CStr(vb::Long(clr2->BackColor())));
    write("iWidth", vb::CStr(vb::Long(CSize->value())));
    write("Kolvo Tochek", vb::CStr(vb::Long(sbKolvoToch->value())));
    write("Stamp Picture", app::StampFile);
    write("Plosh Brizg", vb::CStr(vb::Long(sbPlosh->value())));
    write("Window State", vb::CStr(vb::Long(WindowState())));
    write("TB File Config", TBFile->GetUserConfig());
    write("TB Edit Config", TBEdit->GetUserConfig());
    write("TB Zadergka Config", TBZadergka->GetUserConfig());
    write("TB Capture Config", TBCapture->GetUserConfig());
    write("TB Picture Config", TBPicture->GetUserConfig());
    write("Line ReSize Top", single(imSlide->Top()));
    // A path the settings file cannot hold is left out and the later ones move up; it stays
    // in the menu for this run.
    const app::RecentLines recent = app::recentFileLines(app::RecentFiles, app::RecentCount);
    for (const auto& [key, path] : recent.write)
        next([&] { ModOPC::WriteOpt(QStringLiteral("Recent ") + QString::number(key), path); });
    for (int key : recent.remove) next([&] { ModOPC::DeleteOpt(QStringLiteral("Recent ") + QString::number(key)); });
}
