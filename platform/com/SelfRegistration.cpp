#include "platform/com/SelfRegistration.h"

#include "platform/registry/Registry.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>

namespace com {

namespace {

// What the waiting caller and the entry's thread share; it outlives whichever ends last.
struct Run {
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    HRESULT result = S_OK;
};

const QString kInproc = QStringLiteral("InprocServer32");

} // namespace

RegistrationResult runSelfRegistration(const QString& libraryPath, bool doRegister, int timeoutMs, HRESULT* entryResult)
{
    void* lib = ::dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return RegistrationResult::NoLibrary;
    auto entry = reinterpret_cast<SelfRegistrationEntry>(
        ::dlsym(lib, doRegister ? "DllRegisterServer" : "DllUnregisterServer"));
    if (!entry) {
        ::dlclose(lib);
        return RegistrationResult::NoEntry;
    }
    auto run = std::make_shared<Run>();
    std::thread worker([run, entry] {
        const HRESULT r = entry();
        std::lock_guard lock(run->m);
        run->result = r;
        run->finished = true;
        run->done.notify_all();
    });
    bool finished;
    {
        std::unique_lock lock(run->m);
        finished = run->done.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                                      [&] { return run->finished; });
        if (finished && entryResult) *entryResult = run->result;
    }
    if (!finished) {
        // The entry still runs: leave it its thread and its library.
        worker.detach();
        return RegistrationResult::StillRunning;
    }
    worker.join();
    ::dlclose(lib);
    return RegistrationResult::Done;
}

QString libraryPathOf(const void* address)
{
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname) return {};
    return QFile::decodeName(info.dli_fname);
}

HRESULT registerClass(const QString& progId, const QString& libraryPath, const QString& description)
{
    using namespace registry;
    if (progId.isEmpty() || progId.contains(u'\\') || libraryPath.isEmpty()) return SELFREG_E_CLASS;
    const Status s = transact([&](Editor& e) {
        e.setValue(HKEY_CLASSES_ROOT, progId, QString(), sz(description));
        e.setValue(HKEY_CLASSES_ROOT, progId + u'\\' + kInproc, QString(), sz(libraryPath));
        return true;
    });
    return s == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterClass(const QString& progId)
{
    using namespace registry;
    if (progId.isEmpty() || progId.contains(u'\\')) return SELFREG_E_CLASS;
    const Status s = transact([&](Editor& e) {
        if (!e.keyExists(HKEY_CLASSES_ROOT, progId)) return false;
        e.deleteKey(HKEY_CLASSES_ROOT, progId + u'\\' + kInproc);
        e.deleteKey(HKEY_CLASSES_ROOT, progId);
        return true;
    });
    return s == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

QString classLibrary(const QString& progId)
{
    const auto v = registry::queryValue(registry::HKEY_CLASSES_ROOT, progId + u'\\' + kInproc, QString());
    if (!v || v->type != registry::REG_SZ) return {};
    return QString::fromUtf8(v->data);
}

} // namespace com
