/*
 * Makes a capture overlay when its kind is first asked for and reuses that object afterwards. Show
 * and UnloadAll both reach the objects through of, which maps a kind to its pointer.
 */
#include "capture/Overlays.h"

#include "capture/Captures.h"
#include "capture/FrmFreeReg.h"
#include "capture/FrmReg.h"
#include "capture/frmWinPhoto.h"

namespace capture {

Overlays::Overlays(CaptureHost& host, Captures& captures) : host_(host), captures_(captures) {}

// Defined here, where the overlay classes are complete: unique_ptr needs the full type to delete
// them.
Overlays::~Overlays() = default;

CaptureOverlay* Overlays::of(int kind)
{
    switch (kind) {
    case kRegion: return reg_.get();
    case kWindow: return win_.get();
    case kFreeReg: return free_.get();
    default: return nullptr;
    }
}

void Overlays::Show(int kind)
{
    switch (kind) {
    case kRegion:
        if (!reg_) reg_ = std::make_unique<FrmReg>(host_, captures_);
        break;
    case kWindow:
        if (!win_) win_ = std::make_unique<frmWinPhoto>(host_, captures_);
        break;
    case kFreeReg:
        if (!free_) free_ = std::make_unique<FrmFreeReg>(host_, captures_);
        break;
    // Leaves before the call below, where of would return null.
    default: return;
    }
    of(kind)->showOverlay();
}

void Overlays::UnloadAll()
{
    for (int kind : {kRegion, kWindow, kFreeReg})
        if (CaptureOverlay* o = of(kind); o && o->isLoaded()) o->Unload();
}

} // namespace capture
