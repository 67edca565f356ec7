#pragma once
// Plug-in objects on the program's side: creation by ProgID through the registry store and
// calls by member name, on the C ABI of Dispatch.h.
//
// CreateObject(progId) looks the class up under HKEY_CLASSES_ROOT\<progId>\InprocServer32,
// loads that library once per process (it is never unloaded: its objects and any thread it
// started may still run its code) and asks its DllGetClassObject for a new object. Every
// failure on the way is run-time error 429.
//
// An Object holds one reference. Get and Call find the member by name (error 438 when the
// object has none) and raise the error a failing member reports, with its own number,
// description and source.
#include "platform/com/Dispatch.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace com {

// A value passed to or returned from a member.
class Variant {
public:
    enum class Type { Empty, Integer, Long, Boolean, String, Handle };

    Variant() = default;
    static Variant integer(std::int16_t v);
    static Variant long_(std::int32_t v);
    static Variant boolean(bool v);
    static Variant string(const QString& v);
    static Variant handle(std::uintptr_t v);

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }

    // The value as the language converts it on assignment: numbers and Booleans to text
    // ("True"/"False"), texts that read as numbers or "True"/"False" to numbers and Booleans.
    // Error 13 where no conversion exists, 6 for a number out of range.
    QString toString() const;
    bool toBool() const;
    std::int32_t toLong() const;
    std::int16_t toInteger() const;
    std::uintptr_t toHandle() const;

    // To and from the C ABI. toCom makes a new text block; fromCom copies.
    ComVariant toCom() const;
    static Variant fromCom(const ComVariant& v);

private:
    static Variant make(Type t, std::int64_t number);
    Type type_ = Type::Empty;
    std::int64_t number_ = 0;
    QString text_;
};

class Object {
public:
    Object() = default; // Nothing
    // Takes over one reference of `object`.
    explicit Object(ComObject* object) : p_(object) {}
    Object(const Object& o);
    Object(Object&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Object& operator=(Object o) noexcept;
    ~Object();

    bool isNothing() const { return p_ == nullptr; }
    ComObject* get() const { return p_; }

    // A property read and a method call by member name. Error 91 on Nothing, 438 for a
    // member the object lacks, 450 for a wrong argument count, 13 for arguments of a type
    // the member does not take, and the member's own error when it raises one.
    Variant Get(const QString& member) const;
    Variant Call(const QString& member, const std::vector<Variant>& args = {}) const;

private:
    Variant invoke(const QString& member, std::int32_t flags, const std::vector<Variant>& args) const;
    ComObject* p_ = nullptr;
};

// Creates an object of the class registered under progId (error 429 when it cannot).
// With `expectedLibrary` set, a class registered for another file (compared as the file
// system resolves both paths) counts as not registered.
Object CreateObject(const QString& progId, const QString& expectedLibrary = QString());

} // namespace com
