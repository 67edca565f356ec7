#pragma once
// The parts of the plug-in host that start-up needs before any window: the program folder as
// the host spells it, and the registration of a plug-in library. The rest of the host (the
// plug-in menu, running a plug-in) belongs to the document windows.
#include <QString>

namespace workPlug {

// The program folder with a trailing "/".
QString AppDir();

// Runs the library's DllRegisterServer (bRegister) or DllUnregisterServer on a thread of its
// own and waits for it at most timeoutMs (10000 by default). True when the entry ran to its
// end within the wait and reported success; false when the library cannot be loaded, lacks
// the entry, failed, or still runs (then the library stays loaded).
bool RegPlug(const QString& path, bool bRegister, int timeoutMs = 10000);

} // namespace workPlug
