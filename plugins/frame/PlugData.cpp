/*
 * Hands a caller a reference-counted dispatch object for a plug-in's class description, and
 * registers the plug-in file under the class's ProgID. The caller gets the object from
 * getClassObject, turns a member name into an id with getIDsOfNames and passes that id to invoke,
 * which converts the arguments, runs the member's body and converts its result. Objects only point
 * at the ClassInfo that classOf returns, so it must outlive them. g_live counts the objects, and
 * canUnloadNow answers from it.
 */
#include "plugins/frame/PlugData.h"

#include "platform/com/SelfRegistration.h"
#include "platform/runtime/RuntimeError.h"

#include <QFileInfo>

#include <atomic>
#include <exception>
#include <new>

namespace frame {

namespace {

std::atomic<int> g_live{0};
int g_anchor; // an address inside this plug-in file

char* textBlock(const QString& s)
{
    // The length is passed in bytes, not characters: "Да" has 2 characters but 4 bytes in UTF-8.
    const QByteArray u = s.toUtf8();
    return ComStrAlloc(u.constData(), size_t(u.size()));
}

void fail(ComExcepInfo* ex, int number, const QString& description, const QString& source)
{
    if (!ex) return;
    ex->number = number;
    ex->description = textBlock(description.isEmpty() ? vb::errorDescription(number) : description);
    ex->source = textBlock(source);
}

// base must stay the first field: self() casts a ComObject pointer straight to DataObject, which
// holds only while both start at the same address.
struct DataObject {
    ComObject base;
    std::atomic<std::uint32_t> refs;
    const ClassInfo* cls;
};

DataObject* self(ComObject* o) { return reinterpret_cast<DataObject*>(o); }

std::uint32_t addRef(ComObject* o) { return ++self(o)->refs; }

std::uint32_t release(ComObject* o)
{
    // The count comes from the decrement itself, so of two threads releasing at once only one sees
    // 0 and deletes. The local is returned because the object may be gone by then.
    const std::uint32_t left = --self(o)->refs;
    if (left == 0) {
        delete self(o);
        --g_live;
    }
    return left;
}

// The id is the member's position plus 1: with Text first and Run second, "run" gives 2.
// Reordering the members changes their ids. An unknown name leaves dispId untouched.
std::int32_t getIDsOfNames(ComObject* o, const char* name, std::int32_t* dispId)
{
    try {
        if (!name || !dispId) return COM_E_POINTER;
        const QString n = QString::fromUtf8(name);
        const auto& members = self(o)->cls->members;
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].name.compare(n, Qt::CaseInsensitive) == 0) {
                *dispId = static_cast<std::int32_t>(i + 1);
                return COM_S_OK;
            }
        return DISP_E_UNKNOWNNAME;
    } catch (...) {
        return COM_E_FAIL;
    }
}

std::int32_t invoke(ComObject* o, std::int32_t dispId, std::int32_t flags, const ComVariant* args, std::int32_t argCount,
                    ComVariant* result, ComExcepInfo* ex)
{
    // Cleared before the checks, so a call that is refused or throws still leaves a defined, empty
    // result.
    if (result) {
        result->vt = COM_VT_EMPTY;
        result->handle = 0;
    }
    const ClassInfo& cls = *self(o)->cls;
    const QString source = cls.progId();
    try {
        if (dispId < 1 || size_t(dispId) > cls.members.size()) return DISP_E_MEMBERNOTFOUND;
        const Member& m = cls.members[size_t(dispId - 1)];
        if (m.kind == Member::Property && !(flags & COM_DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        // The count must match exactly because a body may index its arguments unchecked, as
        // runMember does with a[0] to a[4].
        if (argCount != m.argCount || (argCount > 0 && !args)) return DISP_E_BADPARAMCOUNT;
        Args in;
        in.reserve(size_t(argCount));
        for (std::int32_t i = 0; i < argCount; ++i) in.push_back(com::Variant::fromCom(args[i]));
        const com::Variant r = m.body(in);
        if (result) *result = r.toCom();
        return COM_S_OK;
    } catch (const vb::RuntimeError& e) {
        fail(ex, e.number(), e.description(), e.source().isEmpty() ? source : e.source());
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it has to be caught first to keep its own
        // error number.
        fail(ex, vb::errOutOfMemory, QString(), source);
    } catch (const std::exception& e) {
        fail(ex, 440, QString::fromLocal8Bit(e.what()), source);
    } catch (...) {
        fail(ex, 440, QString(), source);
    }
    return DISP_E_EXCEPTION;
}

const ComObjectVtbl kVtbl = {addRef, release, getIDsOfNames, invoke};

QString ownFile()
{
    const QString path = com::libraryPathOf(&g_anchor);
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

Member textMember(const QString& text)
{
    return {QStringLiteral("Text"), Member::Property, 0, [text](const Args&) { return com::Variant::string(text); }};
}

Member runMember(RunBody body)
{
    return {QStringLiteral("Run"), Member::Method, 5, [body = std::move(body)](const Args& a) {
                return com::Variant::boolean(body(reinterpret_cast<HDC>(a[0].toHandle()), a[1].toLong(), a[2].toLong(),
                                                  a[3].toLong(), a[4].toLong()));
            }};
}

std::int32_t registerServer(ClassOf classOf)
{
    try {
        const ClassInfo& cls = classOf();
        const QString file = ownFile();
        if (file.isEmpty()) return com::SELFREG_E_CLASS;
        return com::registerClass(cls.progId(), file, cls.project);
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

std::int32_t unregisterServer(ClassOf classOf)
{
    try {
        return com::unregisterClass(classOf().progId());
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

std::int32_t getClassObject(ClassOf classOf, const char* progId, ComObject** object)
{
    try {
        if (!object) return COM_E_POINTER;
        *object = nullptr;
        const ClassInfo& cls = classOf();
        if (!progId || cls.progId().compare(QString::fromUtf8(progId), Qt::CaseInsensitive) != 0)
            return CLASS_E_CLASSNOTAVAILABLE;
        // The count starts at 1 for the caller, whose release then deletes the object. g_live
        // rises only after new has succeeded, so a failed allocation does not hold up unloading.
        auto* d = new DataObject{{&kVtbl}, {1}, &cls};
        ++g_live;
        *object = &d->base;
        return COM_S_OK;
    } catch (const std::bad_alloc&) {
        return COM_E_OUTOFMEMORY;
    } catch (...) {
        return COM_E_FAIL;
    }
}

std::int32_t canUnloadNow() { return g_live.load() == 0 ? COM_S_OK : COM_S_FALSE; }

int liveObjects() { return g_live.load(); }

} // namespace frame
