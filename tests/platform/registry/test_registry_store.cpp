// The per-user registry store: what a second reader of the file sees, key deletion rules,
// the file's mode and lock, damaged files, and two processes changing it at once.
#include "platform/registry/Registry.h"
#include "tests/support/TempRegistry.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace registry;
using testing_support::TempRegistry;

namespace {

// The trailing backslash is deliberate test data: the tests also write this key without it, and
// both spellings must reach the same key.
const QString kKey = QStringLiteral("Software\\Grabbo!\\");

// Returns the permission bits without the file type. A failed stat gives 0, which cannot pass for
// the expected 0600.
mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Tells a replaced file from one that was left alone: renaming a new file over the old one changes
// the inode. 0 stands for a failed stat.
ino_t inode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_ino;
}

} // namespace

TEST(RegistryStore, ValuesKeepTheirBytesAndTypeAcrossTheFile)
{
    TempRegistry reg;
    struct Case {
        const char* name;
        Value value;
    } cases[] = {
        {"empty text", {REG_SZ, QByteArray()}},
        {"Russian text", sz(QStringLiteral("Открыть в Grabbo!"))},
        {"control bytes", {REG_SZ, QByteArray("a\tb\nc\rd\\e\x01\x7f", 12)}},
        {"NUL inside and at the end", {REG_SZ, QByteArray("ab\0cd\0", 6)}},
        {"expandable text", {REG_EXPAND_SZ, QByteArray("%HOME%")}},
        {"binary", {REG_BINARY, QByteArray("\xff\x00\x80", 3)}},
    };
    // All values are written before the first is read back, so each one must also survive the
    // rewrites caused by those after it.
    for (const Case& c : cases)
        ASSERT_EQ(setValue(HKEY_CURRENT_USER, kKey, QString::fromUtf8(c.name), c.value), ERROR_SUCCESS) << c.name;
    for (const Case& c : cases) {
        const auto v = queryValue(HKEY_CURRENT_USER, kKey, QString::fromUtf8(c.name));
        ASSERT_TRUE(v.has_value()) << c.name;
        EXPECT_EQ(v->type, c.value.type) << c.name;
        EXPECT_EQ(v->data, c.value.data) << c.name;
    }
    // The file is text: one line per key or value, nothing but the line ends breaks a line.
    const QByteArray file = reg.bytes();
    EXPECT_TRUE(file.startsWith("Grabbo registry 1\n"));
    // One header line, three key lines and six value lines. The line feed inside the control bytes
    // would raise the count if it were not escaped.
    EXPECT_EQ(file.count('\n'), 1 + 3 + 6);
    EXPECT_FALSE(file.contains('\0'));
}

TEST(RegistryStore, NamesMatchWithoutRegardToCaseAndKeepTheirCase)
{
    TempRegistry reg;
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Grabbo!"), QStringLiteral("OpenFile"), sz("x")),
              ERROR_SUCCESS);
    // Another case and a leading backslash still name the same key and value. The write must
    // replace "x" and not add a second entry, and the spelling used first stays in the listings.
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("\\SOFTWARE\\grabbo!\\"), QStringLiteral("openfile"), sz("y")),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, QString()), QStringList{QStringLiteral("Software")});
    EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kKey), QStringList{QStringLiteral("OpenFile")});
    EXPECT_EQ(queryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OPENFILE"))->data, QByteArray("y"));
    // The two roots are separate.
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kKey));
    EXPECT_FALSE(queryValue(HKEY_CLASSES_ROOT, kKey, QStringLiteral("OpenFile")).has_value());
}

TEST(RegistryStore, MissingKeysAndValues)
{
    TempRegistry reg;
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(queryValue(HKEY_CURRENT_USER, kKey, QString()).has_value());
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, kKey), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(QFile::exists(reg.path())) << "reading or failing to delete writes nothing";
    // Creating a key creates its missing parents as well, so A\B exists after this call.
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("A\\B\\C")), ERROR_SUCCESS);
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, QStringLiteral("A\\B")));
    // An empty value name means the default value of the key, which a newly created key does not
    // have.
    EXPECT_FALSE(queryValue(HKEY_CURRENT_USER, QStringLiteral("A\\B\\C"), QString()).has_value());
    EXPECT_EQ(deleteValue(HKEY_CURRENT_USER, QStringLiteral("A\\B\\C"), QStringLiteral("nope")), ERROR_FILE_NOT_FOUND);
    // This handle is neither of the two roots the store knows, so it is refused before anything is
    // stored.
    EXPECT_EQ(setValue(0x80000005u, kKey, QString(), sz("x")), ERROR_INVALID_PARAMETER);
}

TEST(RegistryStore, DeleteKeyKeepsAKeyWithSubkeys)
{
    TempRegistry reg;
    ASSERT_EQ(setValue(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit"), QString(), sz("verb")),
              ERROR_SUCCESS);
    ASSERT_EQ(createKey(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit\\command")), ERROR_SUCCESS);
    // The key still has its command subkey. The refusal must be complete, so the default value is
    // read again afterwards.
    EXPECT_EQ(deleteKey(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(queryValue(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit"), QString())->data,
              QByteArray("verb"));
    // Deletion has to go from the leaf upwards. Once the subkey is gone the same call on the
    // parent succeeds, and the emptied shell key above it stays.
    EXPECT_EQ(deleteKey(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit\\command")), ERROR_SUCCESS);
    EXPECT_EQ(deleteKey(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit")), ERROR_SUCCESS);
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell\\Grabbo!Edit")));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, QStringLiteral("jpegfile\\shell")));
    EXPECT_EQ(deleteKey(HKEY_CLASSES_ROOT, QString()), ERROR_ACCESS_DENIED) << "a root stays";
}

TEST(RegistryStore, FileIsPrivateAndTheLockFileIsNeverReplaced)
{
    TempRegistry reg;
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OpenFile"), sz("a")), ERROR_SUCCESS);
    EXPECT_EQ(fileMode(reg.path()), 0600u);
    const QString lock = reg.path() + QStringLiteral(".lock");
    // File locks belong to the inode and not to the name. If a write replaced the lock file, one
    // process could hold the old file and another the new one, and both would believe they were
    // alone.
    const ino_t lockInode = inode(lock);
    ASSERT_NE(lockInode, 0u);
    const ino_t storeInode = inode(reg.path());
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OpenFile"), sz("b")), ERROR_SUCCESS);
    EXPECT_EQ(inode(lock), lockInode);
    EXPECT_NE(inode(reg.path()), storeInode) << "the store is replaced by a rename";
    // The rename brings in a new file, so the private mode has to be set on each write and is not
    // inherited from the old store.
    EXPECT_EQ(fileMode(reg.path()), 0600u);
}

TEST(RegistryStore, DamagedFileReadsEmptyAndIsNeverOverwritten)
{
    // In order: no header line, a value before any key, an unknown root, an unknown escape, a hex
    // escape cut after one digit, a type that is not a number, and binary data with NUL bytes.
    const QByteArray damaged[] = {
        QByteArray("not a registry\n"),
        QByteArray("Grabbo registry 1\nvalue\t1\tOrphan\tx\n"),
        QByteArray("Grabbo registry 1\nkey\tHKEY_LOCAL_MACHINE\tX\n"),
        QByteArray("Grabbo registry 1\nkey\tHKEY_CURRENT_USER\tA\nvalue\t1\tN\tbad\\q\n"),
        QByteArray("Grabbo registry 1\nkey\tHKEY_CURRENT_USER\tA\nvalue\t1\tN\tcut\\x4\n"),
        QByteArray("Grabbo registry 1\nkey\tHKEY_CURRENT_USER\tA\nvalue\tone\tN\tx\n"),
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11),
    };
    for (const QByteArray& bytes : damaged) {
        TempRegistry reg;
        // The key is really there before the file is overwritten, so an answer from remembered
        // contents would show up as A still existing.
        ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("A")), ERROR_SUCCESS);
        {
            // The inner block closes the file, so the damaged bytes are on disk before the store
            // reads them.
            QFile f(reg.path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        EXPECT_FALSE(queryValue(HKEY_CURRENT_USER, QStringLiteral("A"), QStringLiteral("N")).has_value()) << bytes.toHex().constData();
        // Several samples contain a well-formed line for A and break only later. A must be missing
        // all the same: one bad line rejects the whole file.
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, QStringLiteral("A"))) << bytes.toHex().constData();
        // The write must fail even though reading gives an empty store. Saving the new value over
        // that empty view would wipe out data that might still be recovered by hand.
        EXPECT_NE(setValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OpenFile"), sz("x")), ERROR_SUCCESS) << bytes.toHex().constData();
        EXPECT_EQ(reg.bytes(), bytes);
    }
}

TEST(RegistryStore, TransactionWritesOnlyWhenAsked)
{
    TempRegistry reg;
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OpenFile"), sz("a")), ERROR_SUCCESS);
    const ino_t before = inode(reg.path());
    // The callback edits a working state, and its return value decides whether that state is
    // saved. Returning false drops the edit but is no error, so the status is still ERROR_SUCCESS.
    EXPECT_EQ(transact([](Editor& e) {
                  e.setValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OpenFile"), sz("changed"));
                  return false;
              }),
              ERROR_SUCCESS);
    // Every save replaces the file, so an unchanged inode proves that nothing was written, not
    // even identical contents.
    EXPECT_EQ(inode(reg.path()), before);
    EXPECT_EQ(queryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OpenFile"))->data, QByteArray("a"));
}

TEST(RegistryStore, TwoProcessesChangingTheStoreAtOnceLoseNothing)
{
    TempRegistry reg;
    // Processes 0 and 2 write values with the prefixes p0_ and p2_, while 1 and 3 raise one shared
    // counter.
    constexpr int kProcesses = 4, kEach = 60;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int p = 0; p < kProcesses; ++p) {
        auto proc = std::make_unique<QProcess>();
        if (p % 2 == 0)
            proc->start(QStringLiteral(REG_WRITER), {QStringLiteral("values"), QStringLiteral("p%1_").arg(p), QString::number(kEach)});
        else
            proc->start(QStringLiteral(REG_WRITER), {QStringLiteral("count"), QString::number(kEach)});
        // All processes are started before any is waited for, otherwise they would run one after
        // another and never compete for the store.
        procs.push_back(std::move(proc));
    }
    for (auto& proc : procs) {
        ASSERT_TRUE(proc->waitForFinished(120000));
        // The exit code means something only after a normal exit, so a crash is checked for first.
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().constData();
    }
    // Every value of the two value writers is there, and no increment of the two counters was lost.
    EXPECT_EQ(valueNames(HKEY_CURRENT_USER, QStringLiteral("Test\\Many")).size(), 2 * kEach);
    for (int p = 0; p < kProcesses; p += 2)
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(queryValue(HKEY_CURRENT_USER, QStringLiteral("Test\\Many"), QStringLiteral("p%1_%2").arg(p).arg(i)));
    const auto counter = queryValue(HKEY_CURRENT_USER, QStringLiteral("Test"), QStringLiteral("Counter"));
    ASSERT_TRUE(counter.has_value());
    // Two counters adding 60 each must give 120. If reading and writing were not one locked step,
    // both could read 7 and both write 8, and the total would come out lower.
    EXPECT_EQ(counter->data.toInt(), 2 * kEach);
}

TEST(RegistryStore, StorePathFollowsTheEnvironment)
{
    // The environment belongs to the whole process, so both variables are saved here and put back
    // at the end. The checks between are EXPECT and not ASSERT, so a failure does not skip the
    // restoring.
    const QByteArray oldReg = qgetenv("GRABBO_REGISTRY"), oldXdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("GRABBO_REGISTRY");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(storePath(), QStringLiteral("/tmp/xdg-test/Grabbo/registry"));
    qputenv("GRABBO_REGISTRY", "/tmp/other/reg");
    // XDG_CONFIG_HOME is still set here, so this also shows that GRABBO_REGISTRY takes precedence.
    EXPECT_EQ(storePath(), QStringLiteral("/tmp/other/reg"));
    // A null array means the variable was not set at all, while one set to nothing gives an empty
    // array that is not null. The difference decides between unsetting and restoring.
    if (oldReg.isNull()) qunsetenv("GRABBO_REGISTRY");
    else qputenv("GRABBO_REGISTRY", oldReg);
    if (oldXdg.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldXdg);
}

// A side lock excludes every other holder of the same name (another open of the file, as in
// another process) until it is released or its holder ends, however it ends; a waiter gives
// up after its time; the store's own changes go on beside it; other names are apart.
TEST(RegistryStore, ASideLockExcludesOthersUntilReleasedOrItsHolderEnds)
{
    TempRegistry reg;
    {
        registry::SideLock first(QStringLiteral("start"));
        ASSERT_TRUE(first.held());
        EXPECT_EQ(registry::setValue(registry::HKEY_CURRENT_USER, QStringLiteral("A"), QStringLiteral("v"),
                                     registry::sz(QStringLiteral("x"))),
                  registry::ERROR_SUCCESS)
            << "the store's changes do not wait for a side lock";
        // A wait of 0 makes a single attempt. The unnamed lock lives only to the end of the
        // statement, so it is free again at once.
        EXPECT_TRUE(registry::SideLock(QStringLiteral("other"), 0).held());
        registry::SideLock second(QStringLiteral("start"), 100);
        EXPECT_FALSE(second.held()) << "a second holder while the first holds it";
        // The explicit release must take effect while the object first is still alive, not only
        // when it is destroyed.
        first.release();
        EXPECT_TRUE(registry::SideLock(QStringLiteral("start"), 0).held());
    }
    // A holder killed while it holds the lock frees it.
    std::fflush(nullptr);
    // The pipe lets the child report that it has the lock. Without it the parent might test too
    // early and find the lock free.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        registry::SideLock held(QStringLiteral("start"));
        const char c = held.held() ? 'y' : 'n';
        // _exit leaves the child without running exit handlers or flushing output buffers copied
        // from the parent.
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        // The child must never return into the test runner, or the remaining tests would run
        // twice. It sleeps here until the parent kills it.
        for (;;) ::pause();
    }
    char c = 0;
    // Blocks until the child's byte arrives, which puts the check below after the child's attempt
    // to lock.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_FALSE(registry::SideLock(QStringLiteral("start"), 50).held()) << "the child holds it";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL gives the child no chance to run a destructor, so the system has to drop the lock
    // when it closes the child's files. The waitpid before this line makes sure the child has
    // ended, which lets a single attempt without waiting succeed.
    EXPECT_TRUE(registry::SideLock(QStringLiteral("start"), 0).held()) << "a killed holder frees it";
    ::close(ready[0]);
    ::close(ready[1]);
}
