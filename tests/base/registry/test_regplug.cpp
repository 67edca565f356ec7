// Registration of plug-in libraries: the entries run on a thread of their own, the class lands
// in the registry store, and an entry that outlives the wait keeps its library.
#include "base/workPlug.h"
#include "platform/com/SelfRegistration.h"
#include "platform/registry/Registry.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>
#include <gtest/gtest.h>

using testing_support::TempRegistry;
using workPlug::RegPlug;

TEST(RegPlug, RegistersAndUnregistersTheClassInTheStore)
{
    TempRegistry reg;
    const QString plug = QStringLiteral(PLUG_REGISTER);
    EXPECT_TRUE(RegPlug(plug, true));
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugRegister.Data")), plug);
    EXPECT_EQ(registry::queryValue(registry::HKEY_CLASSES_ROOT, QStringLiteral("PlugRegister.Data"), QString())->data,
              QByteArray("Test plug-in"));
    EXPECT_TRUE(RegPlug(plug, false));
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugRegister.Data")), QString());
    EXPECT_FALSE(registry::keyExists(registry::HKEY_CLASSES_ROOT, QStringLiteral("PlugRegister.Data")));
    // The library was released after each run.
    EXPECT_EQ(::dlopen(QFile::encodeName(plug).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(RegPlug, FilesThatCannotRegister)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.pgs"));
    ASSERT_TRUE(testing_support::writeBytes(text, "not a library"));
    struct Case {
        const char* what;
        QString path;
        bool doRegister;
        com::RegistrationResult result;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("none.pgs")), true, com::RegistrationResult::NoLibrary},
        {"not a library", text, true, com::RegistrationResult::NoLibrary},
        {"no entries", QStringLiteral(PLUG_NONE), true, com::RegistrationResult::NoEntry},
        {"no entries", QStringLiteral(PLUG_NONE), false, com::RegistrationResult::NoEntry},
        {"entry reports failure", QStringLiteral(PLUG_SLOW), false, com::RegistrationResult::Done},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(RegPlug(c.path, c.doRegister)) << c.what;
        EXPECT_EQ(com::runSelfRegistration(c.path, c.doRegister), c.result) << c.what;
    }
}

TEST(RegPlug, EntryStillRunningAfterTheWaitKeepsItsLibrary)
{
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go")), done = dir.filePath(QStringLiteral("done"));
    qputenv("PLUG_SLOW_GO", QFile::encodeName(go));
    qputenv("PLUG_SLOW_DONE", QFile::encodeName(done));
    const QString plug = QStringLiteral(PLUG_SLOW);

    QElapsedTimer t;
    t.start();
    EXPECT_EQ(com::runSelfRegistration(plug, true, 150), com::RegistrationResult::StillRunning);
    EXPECT_LT(t.elapsed(), 5000) << "the caller stops waiting";
    EXPECT_NE(::dlopen(QFile::encodeName(plug).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stays loaded under its running entry";
    // Let the entry finish: its code must still be there to run.
    ASSERT_TRUE(testing_support::writeBytes(go, "go"));
    for (int i = 0; i < 500 && !QFile::exists(done); ++i) QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(done));

    // An entry that ends within the wait counts as registered.
    EXPECT_TRUE(RegPlug(plug, true, 10000));
    qunsetenv("PLUG_SLOW_GO");
    qunsetenv("PLUG_SLOW_DONE");
}
