/*
 * Creates objects that live in plug-in libraries and calls their members over a C function table.
 * CreateObject finds and loads the library of a class and wraps the object it returns. Property
 * reads and method calls both pass through Object::invoke, which looks the member up by name,
 * converts the arguments to ComVariants and turns the answer into a Variant or a RuntimeError.
 * Texts cross the boundary as ComStrAlloc blocks and are copied into QStrings on arrival.
 */
#include "platform/com/Object.h"

#include "platform/com/SelfRegistration.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>

extern "C" {

// The extra byte holds the closing NUL, so a length of 0 still gives a block of one byte, and utf8
// is not read in that case. The result is null when memory runs out.
char* ComStrAlloc(const char* utf8, size_t length)
{
    char* block = static_cast<char*>(std::malloc(length + 1));
    if (!block) return nullptr;
    if (length) std::memcpy(block, utf8, length);
    block[length] = '\0';
    return block;
}

// Must be given blocks from ComStrAlloc, since it ends in the free that matches that malloc. Null
// is accepted and does nothing.
void ComStrFree(char* block) { std::free(block); }

void ComVariantClear(ComVariant* v)
{
    if (!v) return;
    // Only a text owns memory. A handle is forgotten here, not closed.
    if (v->vt == COM_VT_STR) ComStrFree(v->strVal);
    // Marking the variant empty makes a second clear harmless; otherwise the same block would be
    // freed twice.
    v->vt = COM_VT_EMPTY;
    v->handle = 0;
}

} // extern "C"

namespace com {

namespace {

const QString kSource = QStringLiteral("Object");

[[noreturn]] void cannotCreate(const QString& progId)
{
    throw vb::RuntimeError(vb::errCantCreateObject, QString(), progId);
}

// The libraries loaded for objects, by resolved path; never unloaded.
void* libraryFor(const QString& path)
{
    static std::mutex m;
    static std::map<QString, void*> loaded;
    // Held across dlopen as well, so two threads asking for one path cannot both load it and race
    // to store the result.
    std::lock_guard lock(m);
    auto it = loaded.find(path);
    if (it != loaded.end()) return it->second;
    // RTLD_NOW makes a library with unresolved symbols fail here and not at some later call.
    // RTLD_LOCAL keeps its symbols apart, which matters because every plug-in exports the same
    // entry names.
    void* lib = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // A failure is not remembered, so the next request for the path tries again.
    if (lib) loaded[path] = lib;
    return lib;
}

// Copies the text, frees the block and nulls the caller's pointer, so it cannot be freed again. A
// null block gives an empty string.
QString takeText(char*& block)
{
    QString s = block ? QString::fromUtf8(block) : QString();
    ComStrFree(block);
    block = nullptr;
    return s;
}

} // namespace

// ---- Variant -----------------------------------------------------------------------------------

Variant Variant::integer(std::int16_t v) { return make(Type::Integer, v); }
Variant Variant::long_(std::int32_t v) { return make(Type::Long, v); }
// True is stored as -1, so toLong and toInteger give -1 for it, not 1.
Variant Variant::boolean(bool v) { return make(Type::Boolean, v ? -1 : 0); }
Variant Variant::handle(std::uintptr_t v) { return make(Type::Handle, static_cast<std::int64_t>(v)); }

Variant Variant::string(const QString& v)
{
    Variant r = make(Type::String, 0);
    r.text_ = v;
    return r;
}

Variant Variant::make(Type t, std::int64_t number)
{
    Variant r;
    r.type_ = t;
    r.number_ = number;
    return r;
}

QString Variant::toString() const
{
    switch (type_) {
    case Type::Empty: return QString();
    case Type::String: return text_;
    case Type::Boolean: return vb::CStrBool(number_ != 0);
    default: return QString::number(number_);
    }
}

// Numbers are true when not 0. For a text, the words are tried first, without regard to case or
// outer spaces, and then its numeric value: " true " and "5" are true, "0" is false.
bool Variant::toBool() const
{
    if (type_ != Type::String) return number_ != 0;
    const QString t = text_.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return vb::CDbl(text_) != 0; // error 13 for a text that is no number
}

std::int32_t Variant::toLong() const
{
    if (type_ == Type::String) return vb::CLng(text_);
    // The number is held in 64 bits, so a large handle raises an overflow here instead of losing
    // its upper half.
    if (number_ < INT32_MIN || number_ > INT32_MAX) vb::Raise(vb::errOverflow, kSource);
    return static_cast<std::int32_t>(number_);
}

std::int16_t Variant::toInteger() const
{
    if (type_ == Type::String) return vb::CInt(text_);
    // A Long of 40000 raises, being above 32767.
    if (number_ < INT16_MIN || number_ > INT16_MAX) vb::Raise(vb::errOverflow, kSource);
    return static_cast<std::int16_t>(number_);
}

std::uintptr_t Variant::toHandle() const
{
    // A text is read as a Long, so a handle wider than 32 bits has to be held as a number.
    if (type_ == Type::String) return static_cast<std::uintptr_t>(vb::CLng(text_));
    return static_cast<std::uintptr_t>(number_);
}

// The result owns a new block when it is a text, so whoever receives it must pass it to
// ComVariantClear.
ComVariant Variant::toCom() const
{
    ComVariant v{};
    switch (type_) {
    case Type::Empty: v.vt = COM_VT_EMPTY; break;
    case Type::Integer: v.vt = COM_VT_I2; v.iVal = static_cast<std::int16_t>(number_); break;
    case Type::Long: v.vt = COM_VT_I4; v.lVal = static_cast<std::int32_t>(number_); break;
    case Type::Boolean: v.vt = COM_VT_BOOL; v.boolVal = number_ ? -1 : 0; break;
    case Type::Handle: v.vt = COM_VT_HANDLE; v.handle = static_cast<std::uintptr_t>(number_); break;
    case Type::String: {
        const QByteArray u = text_.toUtf8();
        v.vt = COM_VT_STR;
        v.strVal = ComStrAlloc(u.constData(), size_t(u.size()));
        if (!v.strVal) throw vb::RuntimeError(vb::errOutOfMemory, QString(), kSource);
        break;
    }
    }
    return v;
}

// Copies the value and leaves v to the caller, who still has to clear it. A type not listed
// becomes an empty Variant.
Variant Variant::fromCom(const ComVariant& v)
{
    switch (v.vt) {
    case COM_VT_I2: return integer(v.iVal);
    case COM_VT_I4: return long_(v.lVal);
    case COM_VT_BOOL: return boolean(v.boolVal != 0);
    case COM_VT_STR: return string(v.strVal ? QString::fromUtf8(v.strVal) : QString());
    case COM_VT_HANDLE: return handle(v.handle);
    default: return Variant();
    }
}

// ---- Object ------------------------------------------------------------------------------------

Object::Object(const Object& o) : p_(o.p_)
{
    // Each copy holds its own reference, which the destructor gives back.
    if (p_) p_->vtbl->AddRef(p_);
}

// The parameter is already a copy with its own reference. After the swap it carries the old
// pointer and releases it on leaving, so assigning an object to itself is harmless.
Object& Object::operator=(Object o) noexcept
{
    std::swap(p_, o.p_);
    return *this;
}

Object::~Object()
{
    if (p_) p_->vtbl->Release(p_);
}

Variant Object::Get(const QString& member) const { return invoke(member, COM_DISPATCH_PROPERTYGET, {}); }

Variant Object::Call(const QString& member, const std::vector<Variant>& args) const
{
    return invoke(member, COM_DISPATCH_METHOD, args);
}

Variant Object::invoke(const QString& member, std::int32_t flags, const std::vector<Variant>& args) const
{
    if (!p_) throw vb::RuntimeError(vb::errObjectNotSet, QString(), kSource);
    std::int32_t id = -1;
    const QByteArray name = member.toUtf8();
    if (p_->vtbl->GetIDsOfNames(p_, name.constData(), &id) != COM_S_OK)
        throw vb::RuntimeError(vb::errNoSuchMember, QString(), kSource);

    // The arguments are copies: the member may change them, the caller's values stay.
    std::vector<ComVariant> in;
    // With the room reserved, push_back does not allocate, so it cannot throw and lose a text
    // block that toCom has just made.
    in.reserve(args.size());
    // Frees the argument texts on every way out, including a throw from toCom halfway through the
    // list, when only the earlier arguments are in the vector.
    struct Clear {
        std::vector<ComVariant>& v;
        ~Clear()
        {
            for (ComVariant& c : v) ComVariantClear(&c);
        }
    } clearIn{in};
    for (const Variant& a : args) in.push_back(a.toCom());

    ComVariant out{};
    ComExcepInfo ex{};
    const std::int32_t hr =
        p_->vtbl->Invoke(p_, id, flags, in.data(), static_cast<std::int32_t>(in.size()), &out, &ex);
    // Both texts are taken before the result is looked at, so their blocks are freed on success
    // too.
    QString description = takeText(ex.description);
    QString source = takeText(ex.source);
    if (hr == COM_S_OK) {
        // The text must be copied out before the clear below frees its block.
        Variant r = Variant::fromCom(out);
        ComVariantClear(&out);
        return r;
    }
    ComVariantClear(&out);
    switch (hr) {
    case DISP_E_EXCEPTION:
        // An exception record without a number becomes error 440, and one without a source names
        // the member that was called.
        throw vb::RuntimeError(ex.number ? ex.number : 440, description, source.isEmpty() ? member : source);
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: throw vb::RuntimeError(vb::errNoSuchMember, QString(), kSource);
    case DISP_E_BADPARAMCOUNT: throw vb::RuntimeError(450, QString(), kSource);
    case DISP_E_TYPEMISMATCH: throw vb::RuntimeError(vb::errTypeMismatch, QString(), kSource);
    default: throw vb::RuntimeError(440, QString(), kSource);
    }
}

// ---- creation ----------------------------------------------------------------------------------

Object CreateObject(const QString& progId, const QString& expectedLibrary)
{
    const QString registered = classLibrary(progId);
    if (registered.isEmpty()) cannotCreate(progId);
    // The canonical path has its links resolved, so different names of one library share an entry
    // in libraryFor and compare equal below. It is empty when the file does not exist.
    const QString path = QFileInfo(registered).canonicalFilePath();
    if (path.isEmpty()) cannotCreate(progId);
    // An expected library that does not exist has an empty canonical path and so never matches.
    // The test precedes the load because dlopen already runs the library's initialisers.
    if (!expectedLibrary.isEmpty() && QFileInfo(expectedLibrary).canonicalFilePath() != path) cannotCreate(progId);
    void* lib = libraryFor(path);
    if (!lib) cannotCreate(progId);
    auto entry = reinterpret_cast<ComGetClassObjectEntry>(::dlsym(lib, "DllGetClassObject"));
    if (!entry) cannotCreate(progId);
    ComObject* object = nullptr;
    const QByteArray id = progId.toUtf8();
    if (entry(id.constData(), &object) != COM_S_OK || !object || !object->vtbl) cannotCreate(progId);
    return Object(object);
}

} // namespace com
