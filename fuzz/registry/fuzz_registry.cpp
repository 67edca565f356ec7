// The registry store's reader on any file content. A file it accepts is changed once and must
// read back with every value it held; a file it refuses must stay byte for byte as it was.
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace registry;

namespace {

struct Entry {
    HKEY root;
    QString key, name;
    Value value;
};

// Every value of the store, walked through the public interface.
void collect(HKEY root, const QString& key, std::vector<Entry>& out, int depth)
{
    if (depth > 64) return;
    for (const QString& n : valueNames(root, key)) {
        const auto v = queryValue(root, key, n);
        if (!v) std::abort(); // listed but not readable
        out.push_back({root, key, n, *v});
    }
    for (const QString& sub : subKeys(root, key)) collect(root, key.isEmpty() ? sub : key + u'\\' + sub, out, depth + 1);
}

std::vector<Entry> all()
{
    std::vector<Entry> out;
    collect(HKEY_CLASSES_ROOT, QString(), out, 0);
    collect(HKEY_CURRENT_USER, QString(), out, 0);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/registry");
    static const bool env = [] { qputenv("GRABBO_REGISTRY", QFile::encodeName(path)); return true; }();
    (void)env;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    const std::vector<Entry> before = all();
    const Status s = setValue(HKEY_CURRENT_USER, QStringLiteral("Fuzz\\Key"), QStringLiteral("v"), sz(QStringLiteral("x")));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray after = f.readAll();
    if (s != ERROR_SUCCESS) {
        if (after != bytes || !before.empty()) std::abort(); // refused: untouched, and it read as empty
        return 0;
    }
    for (const Entry& e : before) {
        if (e.root == HKEY_CURRENT_USER && e.key.compare(QStringLiteral("Fuzz\\Key"), Qt::CaseInsensitive) == 0 &&
            e.name.compare(QStringLiteral("v"), Qt::CaseInsensitive) == 0)
            continue;
        const auto v = queryValue(e.root, e.key, e.name);
        if (!v || v->type != e.value.type || v->data != e.value.data) std::abort();
    }
    if (queryValue(HKEY_CURRENT_USER, QStringLiteral("Fuzz\\Key"), QStringLiteral("v"))->data != "x") std::abort();
    return 0;
}
