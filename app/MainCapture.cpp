// The main window's side of the captures: what they read of it, and the wiring of the capture
// menu, the capture toolbar, the delay box, the delay timer and the hotkey poller.
#include "app/Main.h"

#include "base/Sounds.h"
#include "capture/Overlays.h"
#include "platform/desktop/Capture.h"
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Handles.h"

namespace {

// Adapter through which the capture code reaches the main window. It keeps only a reference, and
// its getters ask Main or the app options anew, so a changed option counts from the next call.
class MainCaptureHost final : public capture::CaptureHost {
public:
    explicit MainCaptureHost(Main& m) : m_(m) {}

    document::DocumentHost& documents() override { return m_; }
    bool optCursor() override { return app::optCursor; }
    bool optMinimize() override { return app::optMinimize; }
    vb::Long optMilSec() override { return app::optMilSec; }
    // A reference, not a copy: what the capture code writes here changes app::CaptureDelay itself.
    vb::Long& CaptureDelay() override { return app::CaptureDelay; }
    QString DelayText() override { return m_.txtTime->Text(); }
    forms::Timer& Tim() override { return m_.Tim; }
    HWND MainHwnd() override { return forms::hwndOf(&m_); }
    void MinimizeMain() override
    {
        // The request must come before the wait, which would otherwise watch a window not yet
        // asked to hide.
        m_.setWindowState(forms::vbMinimized);
        // The window manager minimises in its own time: the capture waits for it, bounded.
        desktop::captureSource().waitUntilHidden(MainHwnd(), 500);
    }
    bool MainIsForeground() override { return m_.MainIsForeground(); }
    void PlaySound(int slot) override { modSounds::PlaySnd(modSounds::Sounds[slot]); }
    void ClickMenu(const QString& name) override { m_.menu(name).Click(); }
    int PenWidthValue() override { return m_.CSize->value(); }
    int PenWidthMin() override { return m_.CSize->minimum(); }
    int PenWidthMax() override { return m_.CSize->maximum(); }
    void setPenWidthValue(int v) override { m_.CSize->setValue(v); }
    void SelMnu() override { m_.SelMnu(); }
    // Needs overlays, the last object connectCaptures builds, so nothing may ask for an overlay
    // before then.
    void ShowOverlay(int kind) override { m_.overlays->Show(kind); }
    QImage SelWin() override { return m_.SelWin; }
    bool PictureBeingOpened() override { return m_.OpeningPicture(); }
    vb::Integer& snapKeyState() override { return m_.snapKeyState; }

private:
    Main& m_;
};

} // namespace

void Main::connectCaptures()
{
    desktop::installScreen();
    // Built in order of dependence: Captures takes the host, Overlays takes both. Main declares
    // the three members in the same order, so they are destroyed in reverse and none outlives what
    // it was given.
    captureHost = std::make_unique<MainCaptureHost>(*this);
    captures = std::make_unique<capture::Captures>(*captureHost);
    overlays = std::make_unique<capture::Overlays>(*captureHost, *captures);
    // The handlers below hold this bare pointer, so captures must not be replaced while they are
    // connected; a second call of this method would replace it.
    capture::Captures* c = captures.get();

    menu(QStringLiteral("mAllScreen")).onClick = [c](int) { c->mAllScreen_Click(); };
    menu(QStringLiteral("mActWindow")).onClick = [c](int) { c->mActWindow_Click(); };
    menu(QStringLiteral("mWindow")).onClick = [c](int) { c->mWindow_Click(); };
    menu(QStringLiteral("mRegion")).onClick = [c](int) { c->mRegion_Click(); };
    menu(QStringLiteral("mActWClient")).onClick = [c](int) { c->mActWClient_Click(); };
    menu(QStringLiteral("mFreeReg")).onClick = [c](int) { c->mFreeReg_Click(); };

    QObject::connect(TBCapture, &controls::EasyToolBar::BtnClick, this,
                     [c](vb::Integer nom, const QString&, QPixmap&, vb::Integer, vb::Integer) {
                         forms::dispatchEvent([&] { c->TBCapture_BtnClick(nom); });
                     });
    // Direct, so that the clamped text is read back by the box.
    QObject::connect(txtTime, &controls::TextScr::onChange, this,
                     [c](QString& text) { forms::dispatchEvent([&] { c->txtTime_Change(text); }); },
                     Qt::DirectConnection);
    // Tim is declared disabled and does nothing until it is enabled; tmrKeys is declared enabled
    // at 10 ms, so it needs only this handler.
    Tim.onTimer = [c] { c->Tim_Timer(); };
    tmrKeys.onTimer = [c] { c->tmrKeys_Timer(); };
}
