#pragma once
// The kits (libmpng.so, libtlpsdload.so) are shared libraries of their own in the program
// folder, bound by file name on the first call of one of their functions and kept loaded for
// the rest of the run. A missing library raises run-time error 53, one that cannot be loaded
// 48, and a missing function 453, in the calling procedure.
#include <QString>

#include <mutex>
#include <string>

namespace kits {

class KitLibrary {
public:
    KitLibrary(const char* fileName, const char* source) : fileName_(fileName), source_(source) {}
    KitLibrary(const KitLibrary&) = delete;
    KitLibrary& operator=(const KitLibrary&) = delete;

    // The address of an exported function; raises when the library or the function is missing.
    void* entry(const char* name);
    template <class F> F function(const char* name) { return reinterpret_cast<F>(entry(name)); }

    // Forgets the binding (tests point the folder elsewhere and bind again).
    void unbind();
    const char* fileName() const { return fileName_; }

private:
    const char* fileName_;
    const char* source_;
    std::mutex lock_;
    void* handle_ = nullptr;
};

KitLibrary& mpngKit();
KitLibrary& tlpsdloadKit();

// The folder the kits are loaded from: the program folder unless a test sets another one
// (an empty folder restores the program folder). Unbinds both kits.
void setKitFolder(const QString& folder);
QString kitFolder();

} // namespace kits
