#pragma once
// The parts of the plug-in host that start-up needs before any window: the program folder as
// the host spells it, and the registration of a plug-in library. The rest of the host (the
// plug-in menu, running a plug-in) belongs to the document windows.
#include <QString>
#include <QStringList>

namespace workPlug {

// The program folder with a trailing "/".
QString AppDir();

// Runs the library's DllRegisterServer (bRegister) or DllUnregisterServer on a thread of its
// own and waits for it at most timeoutMs (10000 by default). True when the entry ran to its
// end within the wait and reported success; false when the library cannot be loaded, lacks
// the entry, failed, or still runs (then the library stays loaded). `stillRunning`, when
// given, tells the last case from the others.
bool RegPlug(const QString& path, bool bRegister, int timeoutMs = 10000, bool* stillRunning = nullptr);

// The plug-in folder: AppDir() & "Plugins/".
QString PlugDir();

// The plug-in files of PlugDir(), by file name: the regular files whose names end in ".pgs"
// in any case, dot-files left out, sorted as the names compare in upper case (the order of a
// case-insensitive file system's listing).
QStringList PlugFiles();

// The ".pgs" file type in HKEY_CLASSES_ROOT: ".pgs" is "Grabbo!Plugin", with its caption,
// the open verb "Установить" that installs the file through the program's command line, and
// the program's icon. Written afresh at every call; failures are ignored.
void RegPgsType();

// Plug-in installation from the command line, in two steps around the question the caller
// asks. PlugAlreadyInstalled: whether the source lies in the plug-in folder already (its
// folder is the plug-in folder; also when neither folder exists), so installation ends at
// once without a message.
bool PlugAlreadyInstalled(const QString& src);

enum class InstallResult {
    Installed,      // moved into the plug-in folder and registered
    SourceMissing,  // no such file
    MoveFailed,     // it could not be moved (no plug-in folder, no right to write, ...)
    NotRegistered,  // moved, but its registration entry failed or did not end
};
// Moves the file over PlugDir() & its plain file name in one rename (across file systems: a
// copy beside the target renamed over it, then the source removed) and registers it. A
// failed move leaves an installed file of that name as it was. `target` gets the path.
InstallResult InstallPlug(const QString& src, QString* target = nullptr);

} // namespace workPlug
