#pragma once
// The single instances of the three capture overlays: each is made at its first Show and kept
// for the run (its fields keep their values between openings; its window and controls go at
// every unload).
#include "capture/CaptureHost.h"

#include <memory>

namespace capture {

class Captures;
class CaptureOverlay;
class FrmReg;
class frmWinPhoto;
class FrmFreeReg;

class Overlays {
public:
    Overlays(CaptureHost& host, Captures& captures);
    ~Overlays();
    Overlays(const Overlays&) = delete;
    Overlays& operator=(const Overlays&) = delete;

    // Shows the overlay of capture kind 2 (region), 3 (window or element) or 6 (free-form).
    void Show(int kind);
    // Unloads every open overlay (the main window's unload).
    void UnloadAll();

    // The instances; null before their first Show.
    FrmReg* region() { return reg_.get(); }
    frmWinPhoto* window() { return win_.get(); }
    FrmFreeReg* freeForm() { return free_.get(); }
    CaptureOverlay* of(int kind);

private:
    CaptureHost& host_;
    Captures& captures_;
    std::unique_ptr<FrmReg> reg_;
    std::unique_ptr<frmWinPhoto> win_;
    std::unique_ptr<FrmFreeReg> free_;
};

} // namespace capture
