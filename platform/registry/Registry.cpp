/*
 * Keeps a registry of keys and typed values in one text file, with no copy held in memory between
 * calls. A read parses the whole file into a Tree and looks there, without a lock, relying on the
 * writer replacing the file in one step. A change runs through transact(), which takes the lock
 * file, reads the tree afresh, lets an Editor alter it and writes it all back. Because lock, read
 * and write form one sequence, changes from several processes do not overwrite each other.
 */
#include "platform/registry/Registry.h"

#include "platform/runtime/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The store file, one line each, fields separated by a tab:
//     Grabbo registry 1
//     key <tab> HKEY_CURRENT_USER <tab> Software <tab> Grabbo!
//     value <tab> 1 <tab> OpenFile <tab> /home/user/picture.png
// A "value" line belongs to the last "key" line. Fields are escaped: "\\", "\t", "\n", "\r",
// "\0" and "\xHH" for the other control bytes; everything else is stored as it is (UTF-8).

namespace registry {

namespace {

// The first line must equal this exactly, or parse() refuses the file.
const QByteArray kHeader = "Grabbo registry 1";
// A larger file is not read at all and counts as broken.
constexpr qint64 kMaxStoreSize = 64 * 1024 * 1024;

// One key with its values and subkeys. Children are held by pointer, so a Key* stays good while
// its siblings are added; values lie directly in the vector, so a pointer from value() lasts only
// until that vector changes.
struct Key {
    QString name;
    std::vector<std::pair<QString, Value>> values;
    std::vector<std::unique_ptr<Key>> children;

    // Names compare without regard to case, but keep the spelling they were first stored with.
    Key* child(const QString& n) const
    {
        for (const auto& c : children)
            if (c->name.compare(n, Qt::CaseInsensitive) == 0) return c.get();
        return nullptr;
    }
    Key* addChild(const QString& n)
    {
        // An existing child is returned whatever its case, so adding "software" beside "Software"
        // makes no second key.
        if (Key* c = child(n)) return c;
        children.push_back(std::make_unique<Key>());
        children.back()->name = n;
        return children.back().get();
    }
    std::pair<QString, Value>* value(const QString& n)
    {
        for (auto& v : values)
            if (v.first.compare(n, Qt::CaseInsensitive) == 0) return &v;
        return nullptr;
    }
};

struct RootInfo {
    HKEY hkey;
    const char* name;
};
// The position here is also the index into Tree::roots, and the names are what the store file
// holds. The loops over both count to 2, so a further root means changing them and the array in
// Tree too.
const RootInfo kRoots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"}, {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"}};

int rootIndex(HKEY root)
{
    for (int i = 0; i < 2; ++i)
        if (kRoots[i].hkey == root) return i;
    return -1;
}

// Empty parts are skipped, so leading, trailing and doubled backslashes do not matter. An empty
// key gives no segments and therefore means the root itself.
QStringList segments(const QString& key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

struct Tree {
    Key roots[2];
    bool broken = false; // the file is there but is not a store we can read

    // Returns null both for a root that is not kept here and for a path with a missing step;
    // nothing is created on the way.
    Key* find(HKEY root, const QString& key)
    {
        const int r = rootIndex(root);
        if (r < 0) return nullptr;
        Key* k = &roots[r];
        for (const QString& s : segments(key)) {
            k = k->child(s);
            if (!k) return nullptr;
        }
        return k;
    }
    // Makes each missing step of the path; null comes back only for an unknown root.
    Key* create(HKEY root, const QString& key)
    {
        const int r = rootIndex(root);
        if (r < 0) return nullptr;
        Key* k = &roots[r];
        for (const QString& s : segments(key)) k = k->addChild(s);
        return k;
    }
};

// --- escaping -------------------------------------------------------------------------

QByteArray escape(const QByteArray& in)
{
    // Tabs and line feeds separate fields and lines, so none may remain in a field: parse() can
    // then split the raw bytes first and unescape afterwards. Bytes from 0x80 up pass through,
    // which leaves UTF-8 text readable.
    QByteArray out;
    out.reserve(in.size());
    for (const char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case 0: out += "\\0"; break;
        default:
            // Two hex digits, high half first: byte 0x1B becomes \x1B.
            if (c < 0x20 || c == 0x7f) {
                static const char hex[] = "0123456789ABCDEF";
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<QByteArray> unescape(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the field is refused.
        if (++i >= in.size()) return std::nullopt;
        switch (in[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        case 'x': {
            // Here i stands on the 'x' and both digits must still lie inside the field: "\x4" is
            // refused.
            if (i + 2 >= in.size()) return std::nullopt;
            const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        // Unknown escapes are refused rather than copied, and parse() then rejects the whole
        // store.
        default: return std::nullopt;
        }
    }
    return out;
}

QString fieldText(const QByteArray& f, bool& ok)
{
    // `ok` is only ever cleared here, never set, so the caller must start with it true.
    const auto b = unescape(f);
    if (!b) {
        ok = false;
        return {};
    }
    return QString::fromUtf8(*b);
}

// --- reading and writing the file ------------------------------------------------------

bool parse(const QByteArray& bytes, Tree& tree)
{
    if (bytes.isEmpty()) return true; // a store created but not yet written
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines[0] != kHeader) return false;
    Key* current = nullptr;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        // The line feed that ends the last line leaves an empty piece after the split.
        if (line.isEmpty()) continue;
        const QList<QByteArray> f = line.split('\t');
        bool ok = true;
        // A key line carries the full path from its root, so it does not depend on its parents
        // having had lines of their own.
        if (f[0] == "key") {
            if (f.size() < 2) return false;
            int r = -1;
            for (int i = 0; i < 2; ++i)
                if (f[1] == kRoots[i].name) r = i;
            if (r < 0) return false;
            current = &tree.roots[r];
            for (qsizetype i = 2; i < f.size(); ++i) {
                const QString name = fieldText(f[i], ok);
                // A name that is empty or holds a backslash could never be reached, since
                // segments() splits paths at backslashes and drops empty parts.
                if (!ok || name.isEmpty() || name.contains(u'\\')) return false;
                current = current->addChild(name);
            }
        } else if (f[0] == "value") {
            // Four fields are required even for empty data, because serializeKey() writes the last
            // tab regardless.
            if (!current || f.size() != 4) return false;
            const std::uint32_t type = f[1].toUInt(&ok);
            if (!ok) return false;
            const QString name = fieldText(f[2], ok);
            const auto data = unescape(f[3]);
            if (!ok || !data) return false;
            // If a name occurs twice under one key, the later data wins and the first spelling
            // stays.
            if (auto* v = current->value(name)) v->second = Value{type, *data};
            else current->values.emplace_back(name, Value{type, *data});
        } else {
            // An unknown kind of line fails the whole file. Skipping it would lose it at the next
            // rewrite.
            return false;
        }
    }
    return true;
}

void serializeKey(const Key& k, const QByteArray& prefix, QByteArray& out)
{
    // `prefix` is the finished key line, such as "key", the root name and "Software" joined by
    // tabs. It is written even for a key without values, or an empty key would vanish on the next
    // read.
    out += prefix;
    out += '\n';
    // The values must come before the children: parse() gives a value to the last key line it saw.
    for (const auto& [name, v] : k.values) {
        out += "value\t";
        out += QByteArray::number(v.type);
        out += '\t';
        out += escape(name.toUtf8());
        out += '\t';
        out += escape(v.data);
        out += '\n';
    }
    for (const auto& c : k.children) serializeKey(*c, prefix + '\t' + escape(c->name.toUtf8()), out);
}

QByteArray serialize(const Tree& tree)
{
    QByteArray out = kHeader + '\n';
    for (int r = 0; r < 2; ++r) {
        const Key& root = tree.roots[r];
        // A root with nothing in it gets no line; parse() starts with both roots present anyway.
        if (root.values.empty() && root.children.empty()) continue;
        serializeKey(root, QByteArray("key\t") + kRoots[r].name, out);
    }
    return out;
}

Tree readTree()
{
    Tree tree;
    const QString path = storePath();
    QFile f(path);
    // No file yet means an empty store, which may be written to. A file that cannot be opened, is
    // too large or does not parse sets `broken` instead, and transact() then leaves it alone.
    if (!f.exists()) return tree;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxStoreSize) {
        tree.broken = true;
        return tree;
    }
    const QByteArray bytes = f.readAll();
    if (!parse(bytes, tree)) {
        // parse() may have filled part of the tree before it failed, so a fresh one is returned
        // and readers see nothing rather than half a store.
        Tree empty;
        empty.broken = true;
        return empty;
    }
    return tree;
}

bool makeFolder(const QString& folder)
{
    QFileInfo fi(folder);
    if (fi.isDir()) return true;
    const QString parent = fi.absolutePath();
    // Parents are made first, by recursion, down from the nearest folder that exists.
    if (parent != folder && !makeFolder(parent)) return false;
    // EEXIST counts as success because another process may have made the folder since the check
    // above.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

// A file beside the store, opened and locked exclusively; -1 when it cannot be. With a
// timeout (ms, >= 0) the lock is asked for every 10 ms and given up after that long.
int lockedFile(const QString& path, int timeoutMs = -1)
{
    if (!makeFolder(QFileInfo(path).absolutePath())) return -1;
    // O_CLOEXEC matters for the lock: a flock lasts until every copy of the descriptor is closed,
    // so a started program that inherited it would keep the lock held.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const int op = timeoutMs < 0 ? LOCK_EX : LOCK_EX | LOCK_NB;
    // Without a timeout flock itself waits. With one it is polled: 25 ms means tries at 0, 10, 20
    // and 30 ms, then -1, and 0 ms means a single try. A signal only repeats the call and adds
    // nothing to the time waited.
    for (int waited = 0; ::flock(fd, op) != 0;) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK && waited < timeoutMs) {
            ::usleep(10000);
            waited += 10;
            continue;
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

// The exclusive lock on the store's lock file, held for the object's life.
class StoreLock {
public:
    // The lock sits on a file of its own because the store is replaced on each write, and a lock
    // on it would stay with the old file. The wait has no time limit. The lock file is left in
    // place afterwards.
    StoreLock() : fd_(lockedFile(storePath() + QStringLiteral(".lock"))) {}
    ~StoreLock()
    {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool writeTree(const Tree& tree)
{
    // The folder exists by now, since taking the StoreLock made it. O_EXCL below makes the open
    // fail when the store is already there, which is the usual case and no error.
    const QString path = storePath();
    const QByteArray name = QFile::encodeName(path);
    // A new store is made private before it gets any content; the atomic writer keeps the
    // mode of the file it replaces.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return vb::writeFileAtomic(path, serialize(tree)) == vb::WriteStatus::Ok;
}

// Applies changes to a Tree in memory, which it refers to but does not own. Nothing reaches the
// disk until transact() writes that tree.
class TreeEditor final : public Editor {
public:
    explicit TreeEditor(Tree& t) : t_(t) {}
    bool keyExists(HKEY root, const QString& key) const override { return t_.find(root, key) != nullptr; }
    std::optional<Value> queryValue(HKEY root, const QString& key, const QString& name) const override
    {
        Key* k = t_.find(root, key);
        if (!k) return std::nullopt;
        auto* v = k->value(name);
        if (!v) return std::nullopt;
        return v->second;
    }
    Status createKey(HKEY root, const QString& key) override
    {
        // A key that already exists is a success too.
        return t_.create(root, key) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    }
    Status setValue(HKEY root, const QString& key, const QString& name, const Value& value) override
    {
        // Missing keys along the path are created first, so a value can be set without calling
        // createKey().
        Key* k = t_.create(root, key);
        if (!k) return ERROR_INVALID_PARAMETER;
        if (auto* v = k->value(name)) v->second = value;
        else k->values.emplace_back(name, value);
        return ERROR_SUCCESS;
    }
    Status deleteValue(HKEY root, const QString& key, const QString& name) override
    {
        Key* k = t_.find(root, key);
        if (!k) return ERROR_FILE_NOT_FOUND;
        for (auto it = k->values.begin(); it != k->values.end(); ++it) {
            if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
                k->values.erase(it);
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    }
    Status deleteKey(HKEY root, const QString& key) override
    {
        if (rootIndex(root) < 0) return ERROR_INVALID_PARAMETER;
        QStringList s = segments(key);
        // An empty path names the root, which cannot be deleted.
        if (s.isEmpty()) return ERROR_ACCESS_DENIED;
        const QString last = s.takeLast();
        // For "Software\Grabbo" the parent is "Software"; for a single segment the joined path is
        // empty and find() gives the root.
        Key* parent = t_.find(root, s.join(u'\\'));
        Key* k = parent ? parent->child(last) : nullptr;
        if (!k) return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys can go, so a branch has to be deleted from its leaves up. Its
        // values go with it.
        if (!k->children.empty()) return ERROR_ACCESS_DENIED;
        for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
            if (it->get() == k) {
                parent->children.erase(it);
                break;
            }
        }
        return ERROR_SUCCESS;
    }

private:
    Tree& t_;
};

} // namespace

QString storePath()
{
    // GRABBO_REGISTRY names the store file itself and overrides the rest. Otherwise the file lies
    // under XDG_CONFIG_HOME, or under ~/.config when that is unset or relative.
    const QByteArray over = qgetenv("GRABBO_REGISTRY");
    if (!over.isEmpty()) return QFile::decodeName(over);
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || QDir::isRelativePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Grabbo/registry");
}

// Locks a file named after the store and `name`, separate from the one StoreLock uses, so holding
// it does not block registry changes. A negative timeout becomes 0, as lockedFile() would take it
// as waiting without limit.
SideLock::SideLock(const QString& name, int timeoutMs)
    : fd_(lockedFile(storePath() + u'.' + name + QStringLiteral(".lock"), timeoutMs < 0 ? 0 : timeoutMs))
{
}

SideLock::~SideLock() { release(); }

void SideLock::release()
{
    if (fd_ >= 0) ::close(fd_);
    // Marking it closed makes a second release(), such as the destructor's, do nothing; a reused
    // descriptor number is not closed by mistake.
    fd_ = -1;
}

QString errorText(Status s)
{
    switch (s) {
    case ERROR_SUCCESS: return QStringLiteral("Операция успешно завершена.");
    case ERROR_FILE_NOT_FOUND: return QStringLiteral("Не удается найти указанный файл.");
    case ERROR_ACCESS_DENIED: return QStringLiteral("Отказано в доступе.");
    case ERROR_INVALID_PARAMETER: return QStringLiteral("Параметр задан неверно.");
    }
    // Other codes appear by number.
    return QStringLiteral("Ошибка ") + QString::number(static_cast<long>(s)) + u'.';
}

Status transact(const std::function<bool(Editor&)>& change)
{
    // Held until the function returns, so it covers reading, changing and writing. `change` must
    // work through the Editor it is given: calling setValue() or another changing function from
    // inside it would wait for this same lock forever.
    StoreLock lock;
    if (!lock.held()) return ERROR_ACCESS_DENIED;
    Tree tree = readTree();
    // Writing now would replace an unreadable file with a nearly empty one.
    if (tree.broken) return ERROR_ACCESS_DENIED;
    TreeEditor editor(tree);
    // False means that nothing is to be saved and still returns ERROR_SUCCESS, so a caller that
    // needs the reason must keep it itself, as the functions below do in `s`.
    if (!change(editor)) return ERROR_SUCCESS;
    return writeTree(tree) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool keyExists(HKEY root, const QString& key)
{
    Tree t = readTree();
    return t.find(root, key) != nullptr;
}

std::optional<Value> queryValue(HKEY root, const QString& key, const QString& name)
{
    // The tree needs a name here because TreeEditor keeps only a reference to it.
    Tree t = readTree();
    return TreeEditor(t).queryValue(root, key, name);
}

Status createKey(HKEY root, const QString& key)
{
    // Checked before transact(), so a wrong root creates neither folder nor lock file.
    if (rootIndex(root) < 0) return ERROR_INVALID_PARAMETER;
    Status s = ERROR_SUCCESS;
    const Status w = transact([&](Editor& e) {
        // An existing key ends the transaction without a write; `s` is still ERROR_SUCCESS, so the
        // call succeeds.
        if (e.keyExists(root, key)) return false;
        s = e.createKey(root, key);
        return s == ERROR_SUCCESS;
    });
    // The edit's own error comes first; otherwise `w` tells whether locking, reading or writing
    // failed.
    return s != ERROR_SUCCESS ? s : w;
}

Status setValue(HKEY root, const QString& key, const QString& name, const Value& value)
{
    if (rootIndex(root) < 0) return ERROR_INVALID_PARAMETER;
    Status s = ERROR_SUCCESS;
    const Status w = transact([&](Editor& e) {
        s = e.setValue(root, key, name, value);
        return s == ERROR_SUCCESS;
    });
    return s != ERROR_SUCCESS ? s : w;
}

Status deleteValue(HKEY root, const QString& key, const QString& name)
{
    Status s = ERROR_SUCCESS;
    const Status w = transact([&](Editor& e) {
        // A failed edit makes the lambda return false, so the file is not rewritten. An unknown
        // root ends as ERROR_FILE_NOT_FOUND here, since find() gives null for it.
        s = e.deleteValue(root, key, name);
        return s == ERROR_SUCCESS;
    });
    return s != ERROR_SUCCESS ? s : w;
}

Status deleteKey(HKEY root, const QString& key)
{
    Status s = ERROR_SUCCESS;
    const Status w = transact([&](Editor& e) {
        s = e.deleteKey(root, key);
        return s == ERROR_SUCCESS;
    });
    return s != ERROR_SUCCESS ? s : w;
}

QStringList subKeys(HKEY root, const QString& key)
{
    // A missing key and a key without subkeys both give an empty list; keyExists() tells them
    // apart. Names come in stored order, not sorted.
    Tree t = readTree();
    QStringList out;
    if (Key* k = t.find(root, key))
        for (const auto& c : k->children) out << c->name;
    return out;
}

QStringList valueNames(HKEY root, const QString& key)
{
    Tree t = readTree();
    QStringList out;
    if (Key* k = t.find(root, key))
        for (const auto& v : k->values) out << v.first;
    return out;
}

Value sz(const QString& text)
{
    // The data is the UTF-8 text alone, with no terminating zero counted in.
    return Value{REG_SZ, text.toUtf8()};
}

} // namespace registry
