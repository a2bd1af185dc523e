/*
 * Checks how AtomicFile replaces, backs up, reads and removes a file, working on save.dat in a
 * temporary folder. Besides the contents, the tests count the folder's entries, which exposes a
 * leftover temporary file. Reading with fallback is run over the combinations of a missing, valid
 * and invalid main file and backup, together with the warning expected for each.
 */
#include "engine/platform/atomic_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "test_support.h"

namespace eng {
namespace {

using test::CountEntries;
using test::ReadBytes;
using test::WriteBytes;

class AtomicFileTest : public ::testing::Test {
  protected:
    test::TempDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialized in declaration
    // order.
    std::filesystem::path m_target = m_dir / "save.dat";
};

TEST_F(AtomicFileTest, ReplacesTheTargetAndLeavesNoTemporaryFiles) {
    ASSERT_TRUE(AtomicFile::Write(m_target, "first"));
    ASSERT_TRUE(AtomicFile::Write(m_target, "second, longer"));
    // Shorter than the text before it, so bytes left over from an overwrite in place would show.
    ASSERT_TRUE(AtomicFile::Write(m_target, "3"));
    EXPECT_EQ(ReadBytes(m_target), "3");
    EXPECT_EQ(CountEntries(m_dir.path()), 1);
}

TEST_F(AtomicFileTest, KeepsThePreviousFileAsBackup) {
    const std::filesystem::path backup = AtomicFile::BackupPath(m_target);
    EXPECT_EQ(backup.filename(), "save.dat.bak");

    // With Keep, the backup trails the target by one write: after one, two, three the target holds
    // "three" and the backup "two".
    ASSERT_TRUE(AtomicFile::Write(m_target, "one", AtomicFile::Backup::Keep));
    EXPECT_FALSE(std::filesystem::exists(backup)) << "nothing to keep on the first write";
    ASSERT_TRUE(AtomicFile::Write(m_target, "two", AtomicFile::Backup::Keep));
    EXPECT_EQ(ReadBytes(backup), "one");
    ASSERT_TRUE(AtomicFile::Write(m_target, "three", AtomicFile::Backup::Keep));
    EXPECT_EQ(ReadBytes(m_target), "three");
    EXPECT_EQ(ReadBytes(backup), "two");
    EXPECT_EQ(CountEntries(m_dir.path()), 2);
}

TEST_F(AtomicFileTest, FailedWriteReportsAndLeavesNothingBehind) {
    LogCapture log;
    // The parent folder does not exist, and Write reports failure instead of creating it.
    EXPECT_FALSE(AtomicFile::Write(m_dir / "missing-folder" / "save.dat", "x"));
    EXPECT_TRUE(log.Contains("missing-folder/save.dat"));

    // The target name is taken by a folder that is not empty: the rename fails
    // and the temporary file must not linger.
    std::filesystem::create_directories(m_target / "inside");
    EXPECT_FALSE(AtomicFile::Write(m_target, "x", AtomicFile::Backup::Keep));
    EXPECT_TRUE(std::filesystem::is_directory(m_target / "inside"));
    // The one entry is the save.dat folder itself; neither a temporary file nor a backup was left
    // beside it.
    EXPECT_EQ(CountEntries(m_dir.path()), 1);
}

TEST_F(AtomicFileTest, SweepsTemporaryFilesOfDeadWritersOnly) {
    // Process ids above the kernel's limit (at most 2^22) belong to no process.
    const std::string alive = std::to_string(::getppid());
    // The flag tells whether the file must survive. The number before .tmp is read as the writer's
    // process id: 99999999 is above 2^22 = 4194304 and so is dead, while the parent process is
    // alive during the test.
    const std::vector<std::pair<std::string, bool>> files = {
        {"save.dat.99999999.tmp", false},      // dead writer
        {"save.dat.bak.99999998.tmp", false},  // dead writer of a backup
        {"save.dat." + alive + ".tmp", true},  // a live process may still be writing
        {"save.dat.abc.tmp", true},            // not one of ours
        {"other.dat.99999999.tmp", true},      // another file's
        {"save.dat.99999999.tmpx", true},
    };
    for (const auto& [name, kept] : files) WriteBytes(m_dir / name, "old");
    // The sweep is part of Write, so the old files have to be in place before this call.
    ASSERT_TRUE(AtomicFile::Write(m_target, "new"));
    for (const auto& [name, kept] : files) {
        EXPECT_EQ(std::filesystem::exists(m_dir / name), kept) << name;
    }
}

TEST_F(AtomicFileTest, ReadReportsMissingTooLargeAndFailed) {
    EXPECT_EQ(AtomicFile::Read(m_target).status, ReadStatus::Missing);
    WriteBytes(m_target, "12345");
    const FileRead read = AtomicFile::Read(m_target);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.bytes, "12345");
    // The size limit is inclusive: five bytes pass a limit of 5 and are too large for 4.
    EXPECT_EQ(AtomicFile::Read(m_target, 5).status, ReadStatus::Ok);
    EXPECT_EQ(AtomicFile::Read(m_target, 4).status, ReadStatus::TooLarge);
    // A folder exists but cannot be read as a file, so the status is Failed and not Missing.
    EXPECT_EQ(AtomicFile::Read(m_dir.path()).status, ReadStatus::Failed);
}

TEST_F(AtomicFileTest, FallsBackToTheBackupWhenTheMainFileIsUnreadable) {
    enum class State { Missing, Valid, Invalid };
    struct Case {
        State main;
        State backup;
        FileSource source;
        const char* bytes;
        const char* logged;  // fragment of the expected warning, or nullptr for none
    };
    // A missing main file without a usable backup is silent, as on a first start, while an invalid
    // main file is reported even when nothing can replace it.
    const std::vector<Case> cases = {
        {State::Valid, State::Valid, FileSource::Main, "good main", nullptr},
        {State::Valid, State::Missing, FileSource::Main, "good main", nullptr},
        {State::Invalid, State::Valid, FileSource::Backup, "good backup",
         "using its backup save.dat.bak"},
        {State::Invalid, State::Missing, FileSource::None, "", "there is no backup"},
        {State::Invalid, State::Invalid, FileSource::None, "", "its backup is unreadable too"},
        {State::Missing, State::Valid, FileSource::Backup, "good backup",
         "is missing; using its backup"},
        {State::Missing, State::Invalid, FileSource::None, "", nullptr},
        {State::Missing, State::Missing, FileSource::None, "", nullptr},
    };
    // The caller decides what counts as readable: "torn" and "junk" fail because they lack the
    // prefix.
    const auto isValid = [](std::string_view bytes) { return bytes.starts_with("good"); };
    const std::filesystem::path backup = AtomicFile::BackupPath(m_target);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main " << int(c.main) << ", backup " << int(c.backup));
        // Clears both files, so that nothing from the previous case is taken for this one's main
        // file or backup.
        AtomicFile::Remove(m_target, AtomicFile::Backup::Keep);
        if (c.main != State::Missing)
            WriteBytes(m_target, c.main == State::Valid ? "good main" : "torn");
        if (c.backup != State::Missing)
            WriteBytes(backup, c.backup == State::Valid ? "good backup" : "junk");

        // Created anew for each case, so the counts below cover a single load.
        LogCapture log;
        const FileLoad load = AtomicFile::ReadWithFallback(m_target, isValid);
        EXPECT_EQ(load.source, c.source);
        EXPECT_EQ(load.bytes, c.bytes);
        // True for an invalid main file as well, which lets a caller tell a damaged save from one
        // never made.
        EXPECT_EQ(load.mainExists, c.main != State::Missing);
        if (c.logged != nullptr) {
            EXPECT_EQ(log.CountContaining(c.logged), 1);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(AtomicFileTest, RemoveDeletesTheTargetAndOptionallyItsBackup) {
    const std::filesystem::path backup = AtomicFile::BackupPath(m_target);
    EXPECT_TRUE(AtomicFile::Remove(m_target)) << "missing files are fine";
    WriteBytes(m_target, "a");
    WriteBytes(backup, "b");
    // Without the second argument the backup stays, and ReadWithFallback could still load it.
    EXPECT_TRUE(AtomicFile::Remove(m_target));
    EXPECT_FALSE(std::filesystem::exists(m_target));
    EXPECT_TRUE(std::filesystem::exists(backup));
    WriteBytes(m_target, "a");
    // For Remove, passing Keep means that the backup is deleted too, as the entry count of zero
    // confirms.
    EXPECT_TRUE(AtomicFile::Remove(m_target, AtomicFile::Backup::Keep));
    EXPECT_EQ(CountEntries(m_dir.path()), 0);
}

}  // namespace
}  // namespace eng
