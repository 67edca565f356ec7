/*
 * Stands in for capture::CaptureHost by answering from public fields and a few constants, and by
 * counting or listing what the code under test asks for. A test sets the fields, runs the capture
 * code, then reads the counters and lists. Document requests go to the embedded FakeDocumentHost,
 * whose foreground flag is separate from the one here, so a test that needs both must set both.
 */
#pragma once
// A main window for capture tests: the documents of a FakeDocumentHost, the options and the
// delay box's text the test sets, and a record of the sounds, menu clicks and overlays.
#include "capture/CaptureHost.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeDocumentHost.h"

#include <functional>
#include <vector>

namespace testing_support {

class FakeCaptureHost final : public capture::CaptureHost {
public:
    document::DocumentHost& documents() override { return docs; }
    bool optCursor() override { return cursor; }
    bool optMinimize() override { return minimize; }
    vb::Long optMilSec() override { return milSec; }
    // Returned by reference, so the code under test can change the field itself and the test sees
    // the new value in `delay`.
    vb::Long& CaptureDelay() override { return delay; }
    QString DelayText() override { return delayText; }
    forms::Timer& Tim() override { return tim; }
    HWND MainHwnd() override { return 0x40000001; }
    void MinimizeMain() override { ++minimised; }
    bool MainIsForeground() override { return foreground; }
    void PlaySound(int slot) override
    {
        // Recorded before the raise, so a sound that fails still appears in `sounds`.
        sounds.push_back(slot);
        if (soundFails) vb::Raise(vb::errInvalidCall, QStringLiteral("sound"));
    }
    void ClickMenu(const QString& name) override
    {
        clicks.push_back(name);
        // Runs after the click is recorded, so the callback already finds its own click in
        // `clicks`.
        if (onClick) onClick();
    }
    int PenWidthValue() override { return pen; }
    int PenWidthMin() override { return 1; }
    int PenWidthMax() override { return 23; }
    // Stored as given: 30 stays 30 although PenWidthMax is 23, which lets a test see exactly what
    // the caller passed.
    void setPenWidthValue(int v) override { pen = v; }
    void SelMnu() override { ++selMnu; }
    void ShowOverlay(int kind) override
    {
        overlays.push_back(kind);
        if (overlayFails) vb::Raise(vb::errInvalidCall, QStringLiteral("overlay"));
    }
    bool PictureBeingOpened() override { return opening; }
    vb::Integer& snapKeyState() override { return snap; }
    QImage SelWin() override { return selWin; }

    FakeDocumentHost docs;
    bool cursor = false, minimize = false, foreground = true, overlayFails = false, soundFails = false;
    bool opening = false; // a picture is being opened
    vb::Long milSec = 1, delay = 0;
    QString delayText = QStringLiteral("0");
    forms::Timer tim{1000, false};
    int minimised = 0, selMnu = 0, pen = 2;
    std::vector<int> sounds, overlays;
    std::vector<QString> clicks;
    std::function<void()> onClick;
    vb::Integer snap = 0;
    QImage selWin;
};

} // namespace testing_support
