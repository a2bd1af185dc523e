/*
 * Checks where the data folder lies, when it is created and which file names it accepts. The root
 * is process-wide state: SetRoot replaces it and has the folder checked again, and EnsureReady
 * creates it and remembers a failure. Tests therefore reset the root afterwards, and environment
 * changes are held in scoped guards.
 */
#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "test_support.h"

namespace eng {
namespace {

class DataFolderTest : public ::testing::Test {
  protected:
    // An empty root restores the default, so later tests do not inherit a path inside a deleted
    // temporary folder.
    void TearDown() override { DataFolder::SetRoot({}); }
    test::TempDir m_dir;
};

TEST_F(DataFolderTest, DefaultRootFollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/ann", "/xdg/data/crestline"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/crestline"},  // relative is ignored
        {"", "/home/ann", "/home/ann/.local/share/crestline"},
        {std::nullopt, "/home/bob", "/home/bob/.local/share/crestline"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::DefaultRoot(), c.expected);
    }
    test::ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    // Set after the variable, so that the default is worked out from the value above.
    DataFolder::SetRoot({});
    EXPECT_EQ(DataFolder::Root(), "/xdg/data/crestline") << "an empty root means the default";
}

TEST_F(DataFolderTest, CreatesTheFolderOnFirstUse) {
    const std::filesystem::path root = m_dir / "nested" / "crestline";
    DataFolder::SetRoot(root);
    EXPECT_FALSE(std::filesystem::exists(root)) << "nothing is created before it is needed";
    EXPECT_TRUE(DataFolder::EnsureReady());
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_TRUE(DataFolder::IsWritable());
    EXPECT_EQ(test::CountEntries(root), 0) << "the write check leaves nothing behind";
    EXPECT_EQ(DataFolder::File("prefs.json"), root / "prefs.json");
    EXPECT_EQ(Application::persistentDataPath(), root.string()) << "kept in step for the game";
}

TEST_F(DataFolderTest, UnusableFolderIsReportedOnceAndRecheckedAfterSetRoot) {
    test::WriteBytes(m_dir / "file", "not a folder");
    // Compared relative to its starting value, because earlier tests in the same process may have
    // called SetRoot already.
    const uint32_t generation = DataFolder::Generation();
    DataFolder::SetRoot(m_dir / "file" / "crestline");
    EXPECT_EQ(DataFolder::Generation(), generation + 1);

    LogCapture log;
    EXPECT_FALSE(DataFolder::EnsureReady());
    EXPECT_FALSE(DataFolder::IsWritable());
    EXPECT_FALSE(DataFolder::EnsureReady());
    // Three failed checks give one report: the outcome is kept until the root changes.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("file/crestline cannot be used"));
    EXPECT_TRUE(log.Contains("--data-dir"));

    DataFolder::SetRoot(m_dir / "good");
    EXPECT_TRUE(DataFolder::EnsureReady());
    DataFolder::SetRoot(m_dir / "file");  // exists, but is a file
    EXPECT_FALSE(DataFolder::EnsureReady());
    // The good folder adds no line, and the second bad root is reported anew, which makes two.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(DataFolder, PlainFileNames) {
    for (const char* name :
         {"prefs.json", "product.sav", "product.sav.bak", "analytics.jsonl", "a-b_c"}) {
        EXPECT_TRUE(DataFolder::IsPlainFileName(name)) << name;
    }
    // A leading dot, either kind of slash, a space and non-ASCII letters are refused, so a name
    // can neither leave the folder nor be hidden in it.
    for (const char* name :
         {"", ".", "..", "../prefs.json", "a/b", "/etc/passwd", ".hidden", "a b", "a\\b", "名字"}) {
        EXPECT_FALSE(DataFolder::IsPlainFileName(name)) << name;
    }
}

#ifndef NDEBUG
// Built only without NDEBUG, as the check behind it is a debug assertion. The death test runs the
// call in a child process and matches its error output.
TEST(DataFolderDeathTest, FileRefusesNamesThatLeaveTheFolder) {
    EXPECT_DEATH(DataFolder::File("../escape"), "fixed plain file name");
}
#endif

}  // namespace
}  // namespace eng
