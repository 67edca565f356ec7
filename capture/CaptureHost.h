#pragma once
// What the captures need of the main window. The main window implements it; every value is
// read at the moment of use.
#include "document/DocumentHost.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/VbTypes.h"

#include <QImage>
#include <QString>

namespace forms {
class Timer;
}

namespace capture {

class CaptureHost {
public:
    virtual ~CaptureHost() = default;

    // The documents: tempPic, docs, DocTop, the secondary colour, the main window's state.
    virtual document::DocumentHost& documents() = 0;

    // The options "Cursor", "Svorachivat" and "MilSec", and the capture delay in milliseconds.
    virtual bool optCursor() = 0;
    virtual bool optMinimize() = 0;
    virtual vb::Long optMilSec() = 0;
    virtual vb::Long& CaptureDelay() = 0;

    // The text of the delay box `txtTime`.
    virtual QString DelayText() = 0;
    // The one-shot timer `Tim` of the delayed capture.
    virtual forms::Timer& Tim() = 0;

    // The main window's handle, and WindowState := minimised (returns once it is off the
    // screen, or after a bounded wait).
    virtual HWND MainHwnd() = 0;
    virtual void MinimizeMain() = 0;
    // The main window is the foreground window.
    virtual bool MainIsForeground() = 0;

    // PlaySnd with the slot of `Sounds` (2 the capture sound, 3 the button click).
    virtual void PlaySound(int slot) = 0;

    // The Click of a menu item by its name (the Tools items `mInstrKar`...).
    virtual void ClickMenu(const QString& name) = 0;
    // The pen-width scroll bar `CSize`: Value, Min and Max; setting Value runs its Change.
    virtual int PenWidthValue() = 0;
    virtual int PenWidthMin() = 0;
    virtual int PenWidthMax() = 0;
    virtual void setPenWidthValue(int v) = 0;
    virtual void SelMnu() = 0;

    // Shows the overlay of kind 2 (region), 3 (window or element) or 6 (free-form region).
    virtual void ShowOverlay(int kind) = 0;
    // The pointer picture of the window overlay (the hidden image `SelWin`; its hot spot in
    // the texts "HotspotX"/"HotspotY"). The region overlays take `vydelenie` of documents().
    virtual QImage SelWin() = 0;

    // True while the main window opens a picture file: tempPic is the open's until the new
    // document has taken it (the loaders' boxes run nested loops meanwhile).
    virtual bool PictureBeingOpened() = 0;

    // The last toggle state of PrintScreen that the poller saw.
    virtual vb::Integer& snapKeyState() = 0;
};

} // namespace capture
