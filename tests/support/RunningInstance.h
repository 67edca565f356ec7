#pragma once
// A grabbo started by a test as its own process: the main window of the one that runs.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "tests/support/Pump.h"

namespace testing_support {

// The main window of the instance that shows its marker, 0 when none does within `ms`.
inline HWND runningMainWindow(int ms)
{
    HWND marker = 0;
    pumpUntil([&] { return Registry::FindPrevInstance(marker) == 0; }, ms);
    return marker ? desktop::GetParentWindow(marker) : 0;
}

} // namespace testing_support
