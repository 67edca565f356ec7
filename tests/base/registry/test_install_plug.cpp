// Plug-in installation from the command line: the already-installed check and the outcomes
// of moving and registering, with test plug-ins whose entries are real.
#include "base/workPlug.h"
#include "platform/com/SelfRegistration.h"
#include "tests/support/Files.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace workPlug;
using testing_support::TempHome;
using testing_support::TempRegistry;

namespace {

QString copyOf(const QString& lib, const QString& folder, const QString& name)
{
    const QString to = folder + u'/' + name;
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(lib, to));
    return to;
}

QByteArray bytesOf(const QString& path) { return testing_support::readBytes(path); }

} // namespace

TEST(InstallPlug, AlreadyInstalledWhenItsFolderIsThePlugInFolder)
{
    TempHome home;
    QTemporaryDir elsewhere;
    struct Case {
        const char* what;
        bool makePlugins;
        QString src;
        bool installed;
    } cases[] = {
        {"in the plug-in folder", true, home.path() + QStringLiteral("/Plugins/Colors.pgs"), true},
        {"through another spelling of the folder", true, home.path() + QStringLiteral("/./Plugins/Colors.pgs"), true},
        {"elsewhere", true, elsewhere.path() + QStringLiteral("/Colors.pgs"), false},
        {"in the program folder itself", true, home.path() + QStringLiteral("/Colors.pgs"), false},
        {"folder named like it in another case", true, home.path() + QStringLiteral("/plugins/Colors.pgs"), false},
        {"neither folder exists", false, QStringLiteral("/nonexistent/dir/Colors.pgs"), true},
        {"no plug-in folder, source folder exists", false, elsewhere.path() + QStringLiteral("/Colors.pgs"), false},
    };
    for (const Case& c : cases) {
        if (c.makePlugins) QDir(home.path()).mkpath(QStringLiteral("Plugins"));
        else QDir(home.path() + QStringLiteral("/Plugins")).removeRecursively();
        EXPECT_EQ(PlugAlreadyInstalled(c.src), c.installed) << c.what;
    }
}

TEST(InstallPlug, MovesRegistersAndReportsEachOutcome)
{
    TempHome home;
    TempRegistry reg;
    QTemporaryDir downloads;
    const QString plugins = home.path() + QStringLiteral("/Plugins");

    // No plug-in folder: the move fails and the source stays.
    const QString src = copyOf(QStringLiteral(PLUG_REGISTER), downloads.path(), QStringLiteral("Fancy.pgs"));
    QString target;
    EXPECT_EQ(InstallPlug(src, &target), InstallResult::MoveFailed);
    EXPECT_EQ(target, plugins + QStringLiteral("/Fancy.pgs"));
    EXPECT_TRUE(QFile::exists(src));
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugRegister.Data")), QString());

    // Missing source.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Plugins")));
    EXPECT_EQ(InstallPlug(downloads.path() + QStringLiteral("/Gone.pgs")), InstallResult::SourceMissing);
    EXPECT_EQ(InstallPlug(downloads.path()), InstallResult::SourceMissing) << "a folder is no plug-in";

    // An older file of the same name is replaced; the entry registers the installed file.
    ASSERT_TRUE(testing_support::writeBytes(plugins + QStringLiteral("/Fancy.pgs"), "old version"));
    EXPECT_EQ(InstallPlug(src, &target), InstallResult::Installed);
    EXPECT_FALSE(QFile::exists(src)) << "moved, not copied";
    EXPECT_EQ(bytesOf(target), bytesOf(QStringLiteral(PLUG_REGISTER)));
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugRegister.Data")), target);

    // A library without a registration entry is moved but not registered.
    const QString none = copyOf(QStringLiteral(PLUG_NONE), downloads.path(), QStringLiteral("Plain.pgs"));
    EXPECT_EQ(InstallPlug(none, &target), InstallResult::NotRegistered);
    EXPECT_TRUE(QFile::exists(target));
}

TEST(InstallPlug, AcrossFileSystems)
{
    struct stat a {}, b {};
    TempHome home;
    if (::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(home.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system than the temporary folder";
    TempRegistry reg;
    QTemporaryDir shm(QStringLiteral("/dev/shm/grabbo-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Plugins")));
    const QString src = copyOf(QStringLiteral(PLUG_REGISTER), shm.path(), QStringLiteral("Far.pgs"));
    QString target;
    EXPECT_EQ(InstallPlug(src, &target), InstallResult::Installed);
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_EQ(bytesOf(target), bytesOf(QStringLiteral(PLUG_REGISTER)));
}
