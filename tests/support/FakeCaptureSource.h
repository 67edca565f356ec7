#pragma once
// A desktop for capture tests: the foreground window and the rectangles, the pointer and the
// keys held are what the test sets. Installs itself on construction, removes itself on
// destruction. Keys: `down` holds the virtual-key codes held; `toggled` those whose toggle
// bit is set.
#include "platform/desktop/Capture.h"

#include <map>
#include <set>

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

    // Holds the keys (replacing the earlier ones).
    void hold(std::set<int> keys) { down = std::move(keys); }

    HWND foreground = 0;
    HWND nextForeground = 0; // what a foreground change brings to the front
    std::map<HWND, Win> windows;
    desktop::PointerShot pointer;
    std::set<int> down, toggled;
    int pointerReads = 0;
    int hiddenWaits = 0;
    int foregroundWaits = 0;
};

} // namespace testing_support
