#pragma once
// The registry helpers on text values, the single-instance check by the marker window, the
// file hand-over between a second start and the running instance, and the shell verb.
// None of the registry helpers reports a failure: a read gives the empty text, a change that
// fails leaves the store as it was.
#include "platform/gdi/gdi.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/VbTypes.h"

#include <QString>

namespace Registry {

using registry::HKEY;
inline constexpr HKEY HKEY_CLASSES_ROOT = registry::HKEY_CLASSES_ROOT;
inline constexpr HKEY HKEY_CURRENT_USER = registry::HKEY_CURRENT_USER;

// Creates the key with its missing parents (or finds it).
void RegCreate(HKEY root, const QString& subkey);
// The text of a REG_SZ value up to its first NUL (all of it when it holds none); empty when
// the key or the value is missing or the value has another type.
QString RegGetStr(HKEY root, const QString& subkey, const QString& valueName);
// Sets a REG_SZ value (the text's bytes, no terminating NUL), creating the key when missing.
void RegSetStr(HKEY root, const QString& subkey, const QString& valueName, const QString& data);
// Deletes a key; a key that still has subkeys stays.
void DeleteKey(HKEY root, const QString& subkey);

// The text of the marker box `indit`, and the class of its window.
inline const QString kMarkerText = QStringLiteral("<*=--=-=-=-Grabbo!-=-=-=-=-==-*>");

// 0 when a running instance shows its marker (hwndOut := the marker window, the last one in
// z-order when there are several), -1 when none does (hwndOut untouched). Every top-level
// window is looked at, hidden ones and this process's own too. Without a display: -1.
vb::Integer FindPrevInstance(HWND& hwndOut, const QString& markerText = kMarkerText);

// The hand-over value "OpenFile" under HKEY_CURRENT_USER "Software\Grabbo!\".
inline const QString kHandOverKey = QStringLiteral("Software\\Grabbo!\\");
inline const QString kHandOverValue = QStringLiteral("OpenFile");

// The path a second start hands over: a relative path made absolute against the working
// folder, so that the running instance opens the same file.
QString HandOverPath(const QString& commandLine);
// The writer's side: waits until the value is empty (or absent), reading it every 20 ms, and
// then writes HandOverPath(commandLine) into it, the check and the write as one step under
// the store's lock. False, without writing, when the value is still pending after timeoutMs
// of elapsed time or the store cannot be changed; `failure`, when given, then gets the
// store's status (ERROR_SUCCESS after a wait in vain).
bool HandOverFile(const QString& commandLine, int timeoutMs = 20000, registry::Status* failure = nullptr);
// The reader's side: the value, emptied in the same step under the store's lock; empty when
// nothing is pending (or the store cannot be changed, so that a value is never taken twice).
QString TakeHandOver();

// The command of the shell verb: the program file's path, a blank and "%1".
QString ShellVerbCommand();
// Adds (associations not 0) or removes the verb "Grabbo!Edit" of the file type of the
// extension (".jpg"). An extension without a file type gets nothing.
void SetShellVerb(const QString& ext, vb::Long associations);

} // namespace Registry
