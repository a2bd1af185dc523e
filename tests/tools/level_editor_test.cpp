// The level editor's document on real level files: edits, undo and redo,
// saving through the level reader's check, and saves that cannot happen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "level/level_file.h"
#include "tools/level_editor_model.h"

namespace game {
namespace {

// Binary mode keeps the bytes as they are, so two files can be compared exactly. A file that can't
// be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelEditorFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep the folders of tests running side by side apart,
        // and the edits go to a copy, not to the shipped level.
        m_dir = std::filesystem::temp_directory_path() /
                ("crestline-editor-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run must go first, since copy_file fails when the target already
        // exists.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_file = m_dir / "level_03.json";
        std::filesystem::copy_file(
            std::filesystem::path(CRESTLINE_DATA_DIR) / "levels" / "level_03.json", m_file);
        m_original = ReadAll(m_file);
    }
    // A test cut short may leave the folder read-only, and then its contents couldn't be removed,
    // so the write permission comes back first.
    void TearDown() override {
        ::chmod(m_dir.c_str(), 0755);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir, m_file;
    std::string m_original;
};

TEST_F(LevelEditorFiles, AMovedKeyAndANewCheckpointAreSavedAndTheLoaderReadsThem) {
    LevelEditorModel editor;
    std::string error;
    ASSERT_TRUE(editor.Open(m_file, error)) << error;
    ASSERT_GE(editor.keyCount(), 3);
    const eng::Vec2 before = editor.key(2);
    ASSERT_TRUE(editor.MoveKey(2, {before.x + 0.01f, before.y + 0.1f}));
    ASSERT_TRUE(editor.AddCheckpoint(120.f));
    EXPECT_TRUE(editor.modified());
    ASSERT_TRUE(editor.Save(error)) << error;
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(ReadAll(m_dir / "level_03.json.bak"), m_original);  // the previous file is kept

    // The check goes through ParseLevelFile rather than the editor, so a mistake the editor makes
    // in both writing and reading would still show.
    const LevelFileResult read = ParseLevelFile(ReadAll(m_file), m_file.string());
    ASSERT_TRUE(read.ok) << read.error;
    const LevelFileDef& def = read.levels.front();
    EXPECT_EQ(def.name, "Level_03");
    ASSERT_GT(def.spawner.curve.length(), 2);
    EXPECT_NEAR(def.spawner.curve.keys()[2].time, before.x + 0.01f, 1e-5);
    EXPECT_NEAR(def.spawner.curve.keys()[2].value, before.y + 0.1f, 1e-5);
    ASSERT_EQ(def.checkpoints.size(), 2u);
    // 120 comes first although it was added last; the level's own checkpoint lies further along,
    // near 205.
    EXPECT_FLOAT_EQ(def.checkpoints[0], 120.f);  // kept in track order

    LevelEditorModel reopened;
    ASSERT_TRUE(reopened.Open(m_file, error)) << error;
    EXPECT_EQ(reopened.checkpoints(), def.checkpoints);
}

TEST_F(LevelEditorFiles, UndoingEveryEditGivesBackTheOriginalBytes) {
    LevelEditorModel editor;
    std::string error;
    ASSERT_TRUE(editor.Open(m_file, error)) << error;
    ASSERT_TRUE(editor.MoveKey(3, {0.21f, 0.5f}));
    // AddKey returns the new key's index, or -1 when it refuses. Index 0 belongs to the curve's
    // first key, so an inserted key must come after it.
    const int added = editor.AddKey({0.42f, 0.3f});
    ASSERT_GT(added, 0);
    ASSERT_TRUE(editor.RemoveKey(1));
    ASSERT_TRUE(editor.AddDiamond(99.f));
    ASSERT_TRUE(editor.AddPattern(2, 300.f));
    ASSERT_TRUE(editor.RemoveNear(LevelEditorModel::Kind::Checkpoint, 205.f, 10.f));
    const std::string edited = editor.text();
    // Undo returns false once nothing is left, which ends the loop; Redo works the same way below.
    while (editor.Undo()) {
    }
    // Comparing text instead of values also covers spacing and number format, which undo must
    // bring back.
    EXPECT_EQ(editor.text(), m_original);
    EXPECT_FALSE(editor.modified());
    while (editor.Redo()) {
    }
    EXPECT_EQ(editor.text(), edited);
    // A new edit after an undo drops what could be redone.
    ASSERT_TRUE(editor.Undo());
    ASSERT_TRUE(editor.AddCheckpoint(50.f));
    EXPECT_FALSE(editor.canRedo());
}

TEST_F(LevelEditorFiles, KeysKeepTheCurveInOrderAndItsEnds) {
    LevelEditorModel editor;
    std::string error;
    ASSERT_TRUE(editor.Open(m_file, error)) << error;
    const int n = editor.keyCount();
    // A key dragged past its neighbour stops before it; the ends keep their times.
    ASSERT_TRUE(editor.MoveKey(2, {0.9f, 0.2f}));
    // The move reports success although the wanted time 0.9 was cut back, so a caller must read
    // the key again to learn where it landed.
    EXPECT_LT(editor.key(2).x, editor.key(3).x);
    EXPECT_TRUE(editor.MoveKey(0, {0.3f, 0.2f}));
    EXPECT_FLOAT_EQ(editor.key(0).x, 0.f);
    EXPECT_FALSE(editor.RemoveKey(0));
    EXPECT_FALSE(editor.RemoveKey(n - 1));
    EXPECT_EQ(editor.AddKey({1.5f, 0.f}), -1);
    EXPECT_EQ(editor.AddKey({-0.1f, 0.f}), -1);
    EXPECT_FALSE(editor.MoveKey(n, {0.5f, 0.5f}));
    EXPECT_TRUE(editor.Check().empty()) << editor.Check();
}

TEST_F(LevelEditorFiles, RefusedAndFailedSavesLeaveTheFileAsItWas) {
    LevelEditorModel editor;
    std::string error;
    ASSERT_TRUE(editor.Open(m_file, error)) << error;
    // With three patterns in the pool, index 7 is still accepted by AddPattern; the refusal comes
    // at Save, whose error names the place in the level.
    editor.SetPatternPoolSize(3);
    ASSERT_TRUE(editor.AddPattern(7, 100.f));
    EXPECT_FALSE(editor.Save(error));
    EXPECT_NE(error.find("/patterns/"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(m_file), m_original);
    // The bad pattern has to go, or the next save would fail because of it and not because of the
    // folder's permissions.
    ASSERT_TRUE(editor.Undo());

    ASSERT_TRUE(editor.AddCheckpoint(60.f));
    if (::geteuid() != 0) {  // root writes anywhere
        ::chmod(m_dir.c_str(), 0555);
        EXPECT_FALSE(editor.Save(error));
        EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
        ::chmod(m_dir.c_str(), 0755);
        EXPECT_EQ(ReadAll(m_file), m_original);
        EXPECT_TRUE(editor.modified());  // the edits are still open
    }
    // A folder where the file belongs.
    LevelEditorModel other;
    ASSERT_TRUE(other.Open(m_file, error)) << error;
    // Saving now aims at another path, while the document stays the one opened from m_file.
    other.SetPath(m_dir / "blocked.json");
    std::filesystem::create_directory(m_dir / "blocked.json");
    ASSERT_TRUE(other.AddCheckpoint(70.f));
    EXPECT_FALSE(other.Save(error));
    EXPECT_NE(error.find("folder stands"), std::string::npos) << error;
}

TEST(LevelEditor, FilesThatAreNoLevelsDoNotOpen) {
    LevelEditorModel editor;
    std::string error;
    EXPECT_FALSE(editor.Open("/no/such/level.json", error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    // This is valid JSON of the wrong shape. The error carries the name passed in, as the text
    // does not come from a file on disk.
    EXPECT_FALSE(editor.OpenText("{\"name\": 3}", "broken.json", error));
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    EXPECT_FALSE(editor.OpenText("not json", "broken.json", error));
}

}  // namespace
}  // namespace game
