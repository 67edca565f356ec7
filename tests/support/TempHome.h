#pragma once
// A fresh program folder for one test: GRABBO_HOME points at a new temporary folder, the
// held settings path and the loaded language are forgotten; all is restored afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    bool hadHome_;
};

// The program folder of the build (build/Grabbo), for tests that read its generated files.
QString buildProgramFolder();

} // namespace testing_support
