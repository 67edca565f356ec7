#pragma once
// A fresh registry store for one test: GRABBO_REGISTRY points at a file in a new temporary
// folder (the file itself does not exist yet); the old setting comes back afterwards.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TempRegistry {
public:
    TempRegistry() : old_(qgetenv("GRABBO_REGISTRY")), had_(qEnvironmentVariableIsSet("GRABBO_REGISTRY"))
    {
        qputenv("GRABBO_REGISTRY", QFile::encodeName(path()));
    }
    ~TempRegistry()
    {
        if (had_) qputenv("GRABBO_REGISTRY", old_);
        else qunsetenv("GRABBO_REGISTRY");
    }
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.path() + QStringLiteral("/store/registry"); }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_;
};

} // namespace testing_support
