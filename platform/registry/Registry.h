#pragma once
// The per-user registry store: keys under two roots (HKEY_CURRENT_USER, HKEY_CLASSES_ROOT),
// each key with named values of a type and a byte string. One file holds the whole store:
// $GRABBO_REGISTRY, else $XDG_CONFIG_HOME/Grabbo/registry (~/.config/Grabbo/registry), mode
// 0600, UTF-8 text. Every change takes an exclusive lock on "<store>.lock" (a file that is
// never replaced), reads the store afresh, applies the change, writes a temporary file and
// renames it over the store; so two processes never lose each other's changes. Readers need
// no lock: the rename replaces the store whole.
//
// Key paths use "\" between names, as the callers spell them ("Software\Grabbo!\"); a
// leading or trailing "\" and empty names are ignored. Key and value names match without
// regard to case and keep the case they were created with. The empty value name is the key's
// default value.
//
// A store file that cannot be read as a store (a foreign or damaged file) reads as empty
// and is never overwritten: changes fail until it is repaired or removed.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace registry {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

enum ValueType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

struct Value {
    std::uint32_t type = REG_NONE;
    QByteArray data;
};

// Result codes as the registry functions give them.
enum Status : long {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,     // no such key or value
    ERROR_ACCESS_DENIED = 5,      // the key has subkeys, or the store cannot be written
    ERROR_INVALID_PARAMETER = 87, // unknown root, empty key path where one is needed
};

// The store file in use (the environment is read on each call).
QString storePath();

// True when the key exists.
bool keyExists(HKEY root, const QString& key);
// Creates the key with all missing parents; succeeds when it exists already.
Status createKey(HKEY root, const QString& key);
// The value, when key and value exist.
std::optional<Value> queryValue(HKEY root, const QString& key, const QString& name);
// Sets the value, creating the key and its parents when missing.
Status setValue(HKEY root, const QString& key, const QString& name, const Value& value);
// Removes one value.
Status deleteValue(HKEY root, const QString& key, const QString& name);
// Deletes a key that has no subkeys (its values go with it). A key with subkeys stays
// (ERROR_ACCESS_DENIED); a root cannot be deleted.
Status deleteKey(HKEY root, const QString& key);
// The names of the direct subkeys, and of the values, in the order they were created.
QStringList subKeys(HKEY root, const QString& key);
QStringList valueNames(HKEY root, const QString& key);

// A change of several steps as one, under the store's lock. `change` gets an editor of the
// freshly read store and returns whether anything is to be written; nothing is written when
// it returns false. The result is ERROR_SUCCESS when the change was written (or none was
// needed), else the reason it was not.
class Editor {
public:
    virtual ~Editor() = default;
    virtual bool keyExists(HKEY root, const QString& key) const = 0;
    virtual std::optional<Value> queryValue(HKEY root, const QString& key, const QString& name) const = 0;
    virtual Status createKey(HKEY root, const QString& key) = 0;
    virtual Status setValue(HKEY root, const QString& key, const QString& name, const Value& value) = 0;
    virtual Status deleteValue(HKEY root, const QString& key, const QString& name) = 0;
    virtual Status deleteKey(HKEY root, const QString& key) = 0;
};
Status transact(const std::function<bool(Editor&)>& change);

// The text of a result code for the user, as the system words it ("Отказано в доступе.").
QString errorText(Status s);

// An exclusive lock of its own beside the store, "<store>.<name>.lock", apart from the lock of
// the changes (so its holder may still change the store). Held from construction until
// release() or the object's end; the system releases it when the process ends, however it
// ends. The constructor waits at most timeoutMs for a holder to let go. held() is false where
// the file cannot be made or the wait was in vain (the caller goes on unlocked).
class SideLock {
public:
    explicit SideLock(const QString& name, int timeoutMs = 10000);
    ~SideLock();
    SideLock(const SideLock&) = delete;
    SideLock& operator=(const SideLock&) = delete;
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

// A REG_SZ value of a text: its UTF-8 bytes, no terminating NUL.
Value sz(const QString& text);

} // namespace registry
