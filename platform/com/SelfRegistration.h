#pragma once
// In-process plug-in servers: a plug-in is a shared library that exports the standard
// self-registration entries (C ABI, no arguments, a result code):
//
//     extern "C" std::int32_t DllRegisterServer(void);
//     extern "C" std::int32_t DllUnregisterServer(void);
//
// A server registers its classes by ProgID in the registry store (HKEY_CLASSES_ROOT\<ProgID>
// with the subkey InprocServer32 naming the library), which is where the host later looks
// a class up to create it.
#include <QString>

#include <cstdint>

namespace com {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// The entry's type, as the host calls it.
using SelfRegistrationEntry = HRESULT (*)();

enum class RegistrationResult {
    Done,        // the entry ran and ended within the wait
    NoLibrary,   // the file cannot be loaded as a library
    NoEntry,     // the library lacks the entry
    StillRunning // the entry had not ended when the wait ran out; the library stays loaded
};

// Loads the library, runs DllRegisterServer (register) or DllUnregisterServer on a thread of
// its own and waits for it at most timeoutMs. The library is released when the entry has
// ended; an entry still running keeps its library loaded for the rest of the process, since
// unloading code that a thread still runs would crash. `entryResult` gets the entry's result
// when it ended.
RegistrationResult runSelfRegistration(const QString& libraryPath, bool doRegister, int timeoutMs = 10000,
                                       HRESULT* entryResult = nullptr);

// For the servers' own entries: the file of the shared library that holds `address` (the
// address of any function or object of that library); empty when unknown.
QString libraryPathOf(const void* address);

// Registers a class: HKEY_CLASSES_ROOT\<progId> (default value: the description) and its
// subkey "InprocServer32" (default value: the library's path). S_OK or SELFREG_E_CLASS.
HRESULT registerClass(const QString& progId, const QString& libraryPath, const QString& description = QString());
// Removes the class's keys. S_OK also when they were not there.
HRESULT unregisterClass(const QString& progId);
// The library registered for the class, empty when the class is not registered.
QString classLibrary(const QString& progId);

} // namespace com
