// The registry helpers, the shell verb and the file hand-over on a store of the test's own.
#include "base/Registry.h"
#include "base/workPlug.h"
#include "platform/runtime/AppPath.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Registry;
using testing_support::ManualClock;
using testing_support::TempRegistry;

namespace {

const QString kKey = QStringLiteral("Software\\Grabbo!\\");

void store(HKEY root, const QString& key, const QString& name, std::uint32_t type, const QByteArray& data)
{
    ASSERT_EQ(registry::setValue(root, key, name, registry::Value{type, data}), registry::ERROR_SUCCESS);
}

} // namespace

TEST(RegGetStr, ReadsOnlyTextValuesUpToTheirFirstNul)
{
    TempRegistry reg;
    store(HKEY_CURRENT_USER, kKey, QStringLiteral("NoNul"), registry::REG_SZ, "C:/pic.png");
    store(HKEY_CURRENT_USER, kKey, QStringLiteral("WithNul"), registry::REG_SZ, QByteArray("abc\0def", 7));
    store(HKEY_CURRENT_USER, kKey, QStringLiteral("Expand"), registry::REG_EXPAND_SZ, "%HOME%/x");
    store(HKEY_CURRENT_USER, kKey, QStringLiteral("Binary"), registry::REG_BINARY, "raw");
    RegSetStr(HKEY_CURRENT_USER, kKey, QStringLiteral("Empty"), QString());
    RegSetStr(HKEY_CURRENT_USER, kKey, QStringLiteral("Russian"), QStringLiteral("Плагин для программы Grabbo!"));
    struct Case {
        const char* what;
        QString key, name, expected;
    } cases[] = {
        {"stored without a NUL: the whole text", kKey, QStringLiteral("NoNul"), QStringLiteral("C:/pic.png")},
        {"a NUL inside ends the text", kKey, QStringLiteral("WithNul"), QStringLiteral("abc")},
        {"REG_EXPAND_SZ reads empty", kKey, QStringLiteral("Expand"), QString()},
        {"another type reads empty", kKey, QStringLiteral("Binary"), QString()},
        {"the empty text", kKey, QStringLiteral("Empty"), QString()},
        {"UTF-8 text", kKey, QStringLiteral("Russian"), QStringLiteral("Плагин для программы Grabbo!")},
        {"absent value", kKey, QStringLiteral("Nothing"), QString()},
        {"missing key", QStringLiteral("Software\\Nobody\\"), QStringLiteral("NoNul"), QString()},
        {"the key's default value is absent", kKey, QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(RegGetStr(HKEY_CURRENT_USER, c.key, c.name), c.expected) << c.what;
    // The empty text is a value of size 0, not a missing one.
    const auto empty = registry::queryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("Empty"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->type, registry::REG_SZ);
    EXPECT_EQ(empty->data.size(), 0);
    // The stored size is the text's bytes, with no terminating NUL.
    EXPECT_EQ(registry::queryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("Russian"))->data,
              QStringLiteral("Плагин для программы Grabbo!").toUtf8());
}

TEST(DeleteKey, KeepsAKeyWithSubkeys)
{
    TempRegistry reg;
    RegSetStr(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open"), QString(), QStringLiteral("Установить"));
    RegCreate(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open\\command"));
    DeleteKey(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open"));
    EXPECT_EQ(RegGetStr(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open"), QString()), QStringLiteral("Установить"));
    DeleteKey(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open\\command"));
    DeleteKey(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open"));
    EXPECT_FALSE(registry::keyExists(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open")));
    EXPECT_TRUE(registry::keyExists(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell")));
}

TEST(SetShellVerb, OnAndOffForTheFileTypeOfJpg)
{
    TempRegistry reg;
    RegSetStr(HKEY_CLASSES_ROOT, QStringLiteral(".jpg"), QString(), QStringLiteral("jpegfile"));
    const QString verb = QStringLiteral("jpegfile\\shell\\Grabbo!Edit");
    const QString command = vb::programFile() + QStringLiteral(" %1");
    ASSERT_FALSE(vb::programFile().isEmpty());
    EXPECT_EQ(ShellVerbCommand(), command);

    SetShellVerb(QStringLiteral(".JPG"), 1);
    EXPECT_EQ(RegGetStr(HKEY_CLASSES_ROOT, verb, QString()), QStringLiteral("Открыть в Grabbo!"));
    EXPECT_EQ(RegGetStr(HKEY_CLASSES_ROOT, verb + QStringLiteral("\\command"), QString()), command);
    // Switched on again: still one verb with one command.
    SetShellVerb(QStringLiteral(".jpg"), -1);
    EXPECT_EQ(registry::subKeys(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell")), QStringList{QStringLiteral("Grabbo!Edit")});

    SetShellVerb(QStringLiteral(".jpg"), 0);
    EXPECT_FALSE(registry::keyExists(HKEY_CLASSES_ROOT, verb));
    EXPECT_EQ(RegGetStr(HKEY_CLASSES_ROOT, QStringLiteral(".jpg"), QString()), QStringLiteral("jpegfile"));

    // A verb key that gained another subkey stays; only its command goes.
    SetShellVerb(QStringLiteral(".jpg"), 1);
    RegCreate(HKEY_CLASSES_ROOT, verb + QStringLiteral("\\ddeexec"));
    SetShellVerb(QStringLiteral(".jpg"), 0);
    EXPECT_TRUE(registry::keyExists(HKEY_CLASSES_ROOT, verb));
    EXPECT_FALSE(registry::keyExists(HKEY_CLASSES_ROOT, verb + QStringLiteral("\\command")));
}

TEST(SetShellVerb, ExtensionWithoutFileTypeGetsNothing)
{
    TempRegistry reg;
    SetShellVerb(QStringLiteral(".pcx"), 1);
    EXPECT_FALSE(QFile::exists(reg.path()));
    RegCreate(HKEY_CLASSES_ROOT, QStringLiteral(".tga")); // a key with no default value
    const QByteArray before = reg.bytes();
    SetShellVerb(QStringLiteral(".tga"), 1);
    SetShellVerb(QStringLiteral(".tga"), 0);
    EXPECT_EQ(reg.bytes(), before);
}

TEST(HandOver, RelativePathsBecomeAbsoluteAgainstTheWorkingFolder)
{
    TempRegistry reg;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(reg.folder()));
    struct Case {
        QString commandLine, handed;
    } cases[] = {
        {QStringLiteral("picture.png"), reg.folder() + QStringLiteral("/picture.png")},
        {QStringLiteral("sub/a b.png"), reg.folder() + QStringLiteral("/sub/a b.png")},
        {QStringLiteral("/abs/pic.png"), QStringLiteral("/abs/pic.png")},
        {QStringLiteral("\"quoted.png\""), reg.folder() + QStringLiteral("/\"quoted.png\"")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(HandOverFile(c.commandLine, 1000)) << c.commandLine.toStdString();
        EXPECT_EQ(RegGetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue), c.handed);
        EXPECT_EQ(TakeHandOver(), c.handed);
    }
    QDir::setCurrent(old);
}

TEST(HandOver, TakeEmptiesTheValueSoAFileIsOpenedOnce)
{
    TempRegistry reg;
    EXPECT_EQ(TakeHandOver(), QString()) << "nothing pending, nothing written";
    EXPECT_FALSE(QFile::exists(reg.path()));
    RegSetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(TakeHandOver(), QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(TakeHandOver(), QString());
    // The value stays, empty: the program never deletes it.
    const auto v = registry::queryValue(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue);
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(v->data.isEmpty());
}

TEST(HandOver, WriterGivesUpWhenTheValueStaysPending)
{
    TempRegistry reg;
    RegSetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, QStringLiteral("/tmp/earlier.png"));
    ManualClock clock;
    clock.setStep(1000); // every reading of the clock is a second later
    EXPECT_FALSE(HandOverFile(QStringLiteral("/tmp/mine.png")));
    EXPECT_EQ(RegGetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue), QStringLiteral("/tmp/earlier.png"));
}

// A wait in vain and a store that cannot take the value are told apart: only the second is
// the store's failure (the caller then keeps the file).
TEST(HandOver, TheWriterTellsAStoreThatCannotTakeTheValueFromAWaitInVain)
{
    TempRegistry reg;
    registry::Status failure = registry::ERROR_INVALID_PARAMETER;
    RegSetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, QStringLiteral("/tmp/earlier.png"));
    {
        ManualClock clock;
        clock.setStep(1000);
        EXPECT_FALSE(HandOverFile(QStringLiteral("/tmp/mine.png"), 20000, &failure));
        EXPECT_EQ(failure, registry::ERROR_SUCCESS) << "a wait in vain";
    }
    const QByteArray damaged = "not a store at all\n";
    {
        QFile f(reg.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    EXPECT_FALSE(HandOverFile(QStringLiteral("/tmp/mine.png"), 20000, &failure));
    EXPECT_EQ(failure, registry::ERROR_ACCESS_DENIED);
    QFile f(reg.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged) << "the damaged store is left as it was";
}

TEST(HandOver, WriterWaitsUntilTheRunningInstanceTakesTheValue)
{
    TempRegistry reg;
    RegSetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, QStringLiteral("/tmp/earlier.png"));
    std::atomic<bool> taken{false};
    QString first;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        first = TakeHandOver();
        taken = true;
    });
    EXPECT_TRUE(HandOverFile(QStringLiteral("/tmp/mine.png"), 20000));
    EXPECT_TRUE(taken.load()) << "written only after the earlier value was taken";
    reader.join();
    EXPECT_EQ(first, QStringLiteral("/tmp/earlier.png"));
    EXPECT_EQ(TakeHandOver(), QStringLiteral("/tmp/mine.png"));
}

TEST(HandOver, AValueOfAnotherTypeCountsAsEmpty)
{
    TempRegistry reg;
    store(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue, registry::REG_EXPAND_SZ, "/tmp/old.png");
    EXPECT_EQ(TakeHandOver(), QString());
    EXPECT_TRUE(HandOverFile(QStringLiteral("/tmp/new.png"), 1000));
    EXPECT_EQ(TakeHandOver(), QStringLiteral("/tmp/new.png"));
}

TEST(FindPrevInstance, WithoutADisplayThereIsNoInstance)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (!display.isEmpty()) GTEST_SKIP() << "a display is set; the x11 test covers this case";
    HWND out = 12345;
    EXPECT_EQ(FindPrevInstance(out), -1);
    EXPECT_EQ(out, 12345u);
}

TEST(AppDir, IsTheProgramFolderWithATrailingSlash)
{
    testing_support::TempHome home;
    EXPECT_EQ(workPlug::AppDir(), home.path() + u'/');
    qputenv("GRABBO_HOME", QFile::encodeName(home.path() + u'/'));
    EXPECT_EQ(workPlug::AppDir(), home.path() + u'/');
}
