#pragma once
// A desktop for capture tests: the foreground window and the rectangles, the pointer and the
// keys held are what the test sets. Installs itself on construction, removes itself on
// destruction. Keys: `down` holds the virtual-key codes held; `toggled` those whose toggle
// bit is set; `scanCodes` the virtual-key code of each native scan code.
//
// For the overlays: the pointer's position is `pointer.position` (SetCursorPos moves it and
// records the move); grabs succeed unless refused and are recorded as held; the topmost window
// is `topmost`; the monitors and the window tree are what the test describes.
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"

#include <map>
#include <set>
#include <vector>

namespace testing_support {

class FakeCaptureSource final : public desktop::CaptureSource {
public:
    struct Win {
        RECT rect{};         // with the frame
        RECT client{};       // (0, 0, w, h)
        POINT origin{0, 0};  // of the client area
        bool maximised = false;
    };

    FakeCaptureSource() { desktop::setCaptureSource(this); }
    ~FakeCaptureSource() override { desktop::setCaptureSource(nullptr); }
    FakeCaptureSource(const FakeCaptureSource&) = delete;
    FakeCaptureSource& operator=(const FakeCaptureSource&) = delete;

    HWND GetForegroundWindow() override { return foreground; }
    RECT GetWindowRect(HWND w) override { return windows.count(w) ? windows[w].rect : RECT{}; }
    RECT GetClientRect(HWND w) override { return windows.count(w) ? windows[w].client : RECT{}; }
    POINT ClientOrigin(HWND w) override { return windows.count(w) ? windows[w].origin : POINT{}; }
    bool IsMaximized(HWND w) override { return windows.count(w) && windows[w].maximised; }
    desktop::PointerShot Pointer() override
    {
        ++pointerReads;
        return pointer;
    }
    short GetAsyncKeyState(int vk) override { return down.count(vk) ? static_cast<short>(0x8000) : 0; }
    short GetKeyState(int vk) override
    {
        short s = down.count(vk) ? static_cast<short>(0x8000) : 0;
        if (toggled.count(vk)) s |= 1;
        return s;
    }
    void waitUntilHidden(HWND, int) override { ++hiddenWaits; }
    void waitForegroundChange(HWND, int) override
    {
        ++foregroundWaits;
        if (nextForeground) foreground = nextForeground;
    }

    void SettleScreen() override { ++settles; }
    POINT GetCursorPos() override { return pointer.position; }
    void SetCursorPos(int x, int y) override
    {
        pointer.position = POINT{x, y};
        warps.push_back(pointer.position);
    }
    bool GrabKeyboard(HWND w) override
    {
        ++keyboardGrabs;
        if (refuseKeyboard) return false;
        keyboardHeld = w;
        return true;
    }
    bool GrabPointer(HWND w) override
    {
        ++pointerGrabs;
        if (refusePointer) return false;
        pointerHeld = w;
        return true;
    }
    void ReleaseGrabs(HWND) override
    {
        keyboardHeld = pointerHeld = 0;
        ++releases;
    }
    bool IsTopmost(HWND w) override { return topmost == w; }
    void RaiseWindow(HWND w) override
    {
        topmost = w;
        ++raises;
    }
    unsigned long long ServerTime() override { return serverTime; }
    std::vector<RECT> Monitors() override
    {
        if (!monitors.empty()) return monitors;
        return {desktop::VirtualScreen()};
    }
    int VirtualKeyOfScanCode(unsigned code) override
    {
        auto it = scanCodes.find(code);
        return it == scanCodes.end() ? 0 : it->second;
    }
    desktop::WindowTree SnapshotWindows() override
    {
        ++snapshots;
        return tree;
    }

    // Holds the keys (replacing the earlier ones).
    void hold(std::set<int> keys) { down = std::move(keys); }
    bool holdsGrabs() const { return keyboardHeld != 0 || pointerHeld != 0; }

    HWND foreground = 0;
    HWND nextForeground = 0; // what a foreground change brings to the front
    std::map<HWND, Win> windows;
    desktop::PointerShot pointer;
    std::set<int> down, toggled;
    int pointerReads = 0;
    int hiddenWaits = 0;
    int foregroundWaits = 0;

    std::map<unsigned, int> scanCodes;
    std::vector<POINT> warps;
    bool refuseKeyboard = false, refusePointer = false;
    HWND keyboardHeld = 0, pointerHeld = 0, topmost = 0;
    int keyboardGrabs = 0, pointerGrabs = 0, releases = 0, raises = 0, settles = 0, snapshots = 0;
    std::vector<RECT> monitors;
    desktop::WindowTree tree;
    unsigned long long serverTime = 0;
};

} // namespace testing_support
