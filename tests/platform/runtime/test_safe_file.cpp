// The safe writer under faults: writers killed at each step, full disks (a real tmpfs where
// one can be mounted, the writer's seam everywhere), and the in-place rewrite's reservation.
#include "platform/runtime/SafeFile.h"
#include "tests/support/Files.h"
#include "tests/support/WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

using namespace vb;
using namespace testing_support;

namespace {

QByteArray readFile(const QString& path) { return readBytes(path); }

// A fatal assertion needs a void function, and it leaves only this helper: the calling test goes
// on after a failed put.
void put(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(writeBytes(path, bytes)) << path.toStdString(); }

// Big enough for several pieces of the writer.
QByteArray bigContent() { return QByteArray(3 * int(kWritePiece) + 123, 'n'); }

} // namespace

// Runs the writer in a child process that is killed at a chosen step. A killed process cannot tidy
// up, so the old file and the clean folder must follow from the order of the steps and not from
// any cleanup code.
TEST(SafeWriterFaults, AKilledWriterLeavesTheOldFileAndNothingBesideIt)
{
    struct Case {
        const char* name;
        WriteStep step;
        // Counted from 1. bigContent is three full pieces and 123 bytes, so the third Write step
        // still has data to come.
        int nth;
        bool stream; // AtomicFile piece by piece, else writeFileAtomic
    };
    const Case cases[] = {
        {"at the creation", WriteStep::Create, 1, false},
        {"at the first piece", WriteStep::Write, 1, false},
        {"half way through the pieces", WriteStep::Write, 3, false},
        {"at the sync", WriteStep::Sync, 1, false},
        {"before the file gets a name", WriteStep::Name, 1, false},
        {"a stream half way", WriteStep::Write, 5, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("picture.bmp"));
        put(target, "old content");
        const ChildEnd end = killedAt(c.step, c.nth, [&] {
            if (c.stream) {
                AtomicFile f;
                // Leaving early lets the child end without being killed, and the check on end then
                // reports it.
                if (f.open(target) != WriteStatus::Ok) return;
                // Ten writes of 1000 bytes put the fifth Write step in the middle of the stream,
                // well before commit.
                for (int i = 0; i < 10; ++i) f.write(QByteArray(1000, char('a' + i)));
                f.commit();
            } else {
                writeFileAtomic(target, bigContent());
            }
        });
        // A step that was not reached would end the child in some other way, so this also proves
        // that the row's step and count were really hit.
        EXPECT_EQ(end, ChildEnd::Killed) << c.name;
        EXPECT_EQ(readFile(target), "old content") << c.name;
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("picture.bmp")}) << c.name;
    }
}

TEST(SafeWriterFaults, StepsComeInOrderAndTheContentIsSyncedBeforeItIsNamed)
{
    QTemporaryDir dir;
    std::vector<WriteStep> seen;
    // The hook is told the step and the final target, even while the data goes elsewhere.
    // Returning 0 lets the writer go on.
    setWriteStepHook([&](WriteStep s, const QString& t) {
        EXPECT_EQ(t, dir.filePath(QStringLiteral("a.txt")));
        // Repeats are folded into one entry, because big content passes the Write step once for
        // each piece.
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        return 0;
    });
    EXPECT_EQ(writeFileAtomic(dir.filePath(QStringLiteral("a.txt")), bigContent()), WriteStatus::Ok);
    // The hook refers to seen and dir, so it must be removed before they go out of scope.
    setWriteStepHook({});
    // Sync has to come before Name and Replace. Otherwise a crash could leave the target's name on
    // content that had not reached the disk.
    EXPECT_EQ(seen, (std::vector<WriteStep>{WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Name,
                                            WriteStep::Replace}));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("a.txt"))), bigContent());
}

TEST(SafeWriterFaults, AFileSystemWithoutUnnamedFilesGetsANamedTemporaryFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    put(target, "old");
    // The first Create fails as it would on a file system without unnamed files; the second one,
    // for a named file, goes through.
    FailWriteStep noUnnamed(WriteStep::Create, EOPNOTSUPP);
    AtomicFile f;
    ASSERT_EQ(f.open(target), WriteStatus::Ok);
    ASSERT_TRUE(f.write(QByteArray("new")));
    const QStringList during = entries(dir.path());
    // A named temporary file is visible until the commit. Its leading dot sorts it before a.txt,
    // hence index 0 below.
    ASSERT_EQ(during.size(), 2);
    EXPECT_TRUE(during[0].startsWith(QStringLiteral(".a.txt."))) << during[0].toStdString();
    // The commit moves the temporary name onto the target, so one entry is left and no separate
    // removal is needed.
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(noUnnamed.hits(WriteStep::Create), 2) << "the unnamed file was tried first";
}

TEST(SafeWriterFaults, AFullDiskAtAnyStepKeepsTheOldFile)
{
    struct Case {
        const char* name;
        WriteStep step;
        int nth;
        int error;
        bool inPlace;
        WriteStatus status;
    };
    // A failed creation has a status of its own, and a failure at any later step is WriteFailed.
    // The in-place row reports WriteFailed although creation fails there too, because the writer
    // has by then turned to rewriting the old file.
    const Case cases[] = {
        {"no inode for the new file", WriteStep::Create, 1, ENOSPC, false, WriteStatus::CannotCreate},
        {"no block for the first piece", WriteStep::Write, 1, ENOSPC, false, WriteStatus::WriteFailed},
        {"no block for a later piece", WriteStep::Write, 3, ENOSPC, false, WriteStatus::WriteFailed},
        {"the sync fails", WriteStep::Sync, 1, EIO, false, WriteStatus::WriteFailed},
        {"the name cannot be made", WriteStep::Name, 1, ENOSPC, false, WriteStatus::WriteFailed},
        {"the rename fails", WriteStep::Replace, 1, EIO, false, WriteStatus::WriteFailed},
        {"in place: no room to reserve", WriteStep::Reserve, 1, ENOSPC, true, WriteStatus::WriteFailed},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("settings.opf"));
        put(target, "old content\r\n\r\n");
        // A fault names the step, the error number to report and which visit to the step fails.
        std::vector<WriteFault> faults{{c.step, c.error, c.nth}};
        // In place: no new file can be made at all, and then the reservation fails.
        if (c.inPlace) faults.push_back({WriteStep::Create, ENOSPC, 1, true});
        WriteStatus st;
        {
            // The fault lives only for this block, so it is gone before the file is read back; the
            // status is declared outside to outlive it.
            FailWriteStep fault(faults);
            st = writeFileAtomic(target, bigContent(), c.inPlace);
        }
        EXPECT_EQ(st, c.status) << c.name;
        // In the in-place row this shows that space is reserved before the first old byte is
        // overwritten.
        EXPECT_EQ(readFile(target), "old content\r\n\r\n") << c.name;
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("settings.opf")}) << c.name;
    }
}

// The same on a real file system of a few blocks and inodes.
TEST(SafeWriterFaults, ARealFullDiskKeepsTheOldFile)
{
    struct Case {
        const char* name;
        bool noBlocks, noInodes, inPlace;
        QByteArray content;
        WriteStatus status;
        bool replaced;
    };
    // With blocks of 4 KiB the old file of 5004 bytes fills two, the longer text needs five and
    // the shorter one fits in the first. Only the longer text therefore needs room that a full
    // disk cannot give.
    const QByteArray longer(20000, 'L'), shorter("short\r\n\r\n");
    const Case cases[] = {
        {"no blocks: the new file cannot be filled", true, false, false, longer, WriteStatus::WriteFailed, false},
        {"no inodes: no new file", false, true, false, longer, WriteStatus::CannotCreate, false},
        {"no blocks, no inodes, in place, longer: nothing is written", true, true, true, longer,
         WriteStatus::WriteFailed, false},
        {"no blocks, no inodes, in place, shorter: fits where the old one was", true, true, true, shorter,
         WriteStatus::Ok, true},
        {"no inodes, in place, longer: the blocks are there", false, true, true, longer, WriteStatus::Ok, true},
    };
    const QByteArray old = QByteArray(5000, 'o') + "\r\n\r\n";
    for (const Case& c : cases) {
        // Each case gets a fresh file system of 256 KiB and 64 inodes, so what one case fills does
        // not reach the next.
        SmallFileSystem fs(256 * 1024, 64);
        // The skip leaves the whole test, not just this case.
        if (!fs.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root with mount rights)";
        const QString target = fs.file(QStringLiteral("settings.opf"));
        put(target, old);
        // The blocks first: filling them takes an inode.
        if (c.noBlocks) fs.fillBlocks();
        if (c.noInodes) fs.fillInodes();
        if (c.noBlocks) {
            // If the fill had left room, the write could succeed for the wrong reason, so the case
            // stops here.
            ASSERT_EQ(fs.freeBlocks(), 0u) << c.name;
        }
        if (c.noInodes) {
            ASSERT_EQ(fs.freeInodes(), 0u) << c.name;
        }
        // Taken after the filling, so files made to use up the space count as already present and
        // only leftovers of the writer would differ.
        const QStringList before = entries(fs.path());
        EXPECT_EQ(writeFileAtomic(target, c.content, c.inPlace), c.status) << c.name;
        EXPECT_EQ(readFile(target), c.replaced ? c.content : old) << c.name;
        EXPECT_EQ(entries(fs.path()), before) << c.name;
    }
}
