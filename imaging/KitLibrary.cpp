/*
 * Finds functions of shared libraries by name through dlopen and dlsym. entry() loads the library
 * when no handle is held, taking the path from kitFolder(), and unbind() drops the handle so that
 * the next call loads again. Each KitLibrary guards its handle with its own lock, and the folder
 * has a separate one.
 */
#include "imaging/KitLibrary.h"

#include "platform/runtime/AppPath.h"
#include "platform/runtime/RuntimeError.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace kits {

namespace {
QString g_folder;
std::mutex g_folderLock;
} // namespace

QString kitFolder()
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    return g_folder.isEmpty() ? vb::programFolder() : g_folder;
}

void setKitFolder(const QString& folder)
{
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        g_folder = folder;
    }
    // The folder lock is released by now: entry() takes a kit's lock and then the folder's, so
    // unbinding inside the block above could deadlock.
    mpngKit().unbind();
    tlpsdloadKit().unbind();
}

void* KitLibrary::entry(const char* name)
{
    std::lock_guard<std::mutex> lock(lock_);
    // A failed load leaves handle_ null, so a later call tries the file again.
    if (!handle_) {
        const QString path = kitFolder() + u'/' + QString::fromLatin1(fileName_);
        if (!QFileInfo::exists(path))
            vb::Raise(vb::errFileNotFound, QString::fromLatin1(source_),
                      QStringLiteral("File not found: %1").arg(QString::fromLatin1(fileName_)));
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later kit call.
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            vb::Raise(vb::errDllLoad, QString::fromLatin1(source_),
                      QStringLiteral("Error in loading DLL %1").arg(QString::fromLatin1(fileName_)));
    }
    void* f = dlsym(handle_, name);
    if (!f)
        vb::Raise(vb::errDllEntryNotFound, QString::fromLatin1(source_),
                  QStringLiteral("Can't find DLL entry point %1 in %2").arg(QString::fromLatin1(name), QString::fromLatin1(fileName_)));
    return f;
}

void KitLibrary::unbind()
{
    std::lock_guard<std::mutex> lock(lock_);
    // The library stays mapped: code of it may still be on a caller's stack.
    handle_ = nullptr;
}

KitLibrary& mpngKit()
{
    static KitLibrary kit("libmpng.so", "ModPNG");
    return kit;
}

KitLibrary& tlpsdloadKit()
{
    static KitLibrary kit("libtlpsdload.so", "modPSD");
    return kit;
}

} // namespace kits
