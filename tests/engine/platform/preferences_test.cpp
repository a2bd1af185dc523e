/*
 * Tests a typed key-value store kept in a JSON file, mostly by saving with one Preferences object
 * and reading with a new one on the same path. Beyond plain round trips it covers what happens
 * when the file is damaged: the store falls back to the .bak copy, or starts empty, and logs
 * which. The last two tests use the shared store, whose location depends on the process-wide
 * DataFolder root, so they set that root and clear it at the end.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "test_support.h"

namespace eng {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class PreferencesTest : public ::testing::Test {
  protected:
    // Must stay declared before m_file, whose initialiser uses it. Each test gets a fresh folder,
    // so no preferences file exists at the start.
    test::TempDir m_dir;
    std::filesystem::path m_file = m_dir / "prefs.json";
};

TEST_F(PreferencesTest, KeepsEachTypeApartAcrossASave) {
    {
        Preferences prefs(m_file);
        prefs.SetInt("volumeOn", 1);
        prefs.SetFloat("music", 1.0f);
        prefs.SetString("name", "1");
        ASSERT_TRUE(prefs.Save());
    }
    // The first store is gone by now, so these values can only come from the file.
    Preferences prefs(m_file);
    EXPECT_EQ(prefs.GetInt("volumeOn", -5), 1);
    // The default of -5 differs from every stored value, so getting it back proves that the lookup
    // missed and did not convert the stored number.
    EXPECT_EQ(prefs.GetFloat("volumeOn", -5.0f), -5.0f) << "an int key is not a float";
    EXPECT_EQ(prefs.GetFloat("music", -5.0f), 1.0f);
    EXPECT_EQ(prefs.GetInt("music", -5), -5) << "a float key is not an int, even when whole";
    EXPECT_EQ(prefs.GetString("name", "none"), "1");
    EXPECT_EQ(prefs.GetInt("name", -5), -5);
    EXPECT_EQ(prefs.GetString("music", "none"), "none");
    EXPECT_FALSE(prefs.HasKey("missing"));
    EXPECT_EQ(prefs.GetInt("missing", 7), 7);

    const nlohmann::json file = nlohmann::json::parse(ReadBytes(m_file));
    EXPECT_EQ(file["ints"]["volumeOn"], 1);
    // A whole float must keep its fractional form in the file, 1.0 and not 1, so that the JSON
    // parser still sees a floating-point number.
    EXPECT_TRUE(file["floats"]["music"].is_number_float());
    EXPECT_EQ(file["strings"]["name"], "1");
}

TEST_F(PreferencesTest, RoundTripsValuesExactly) {
    using Limits = std::numeric_limits<float>;
    // JSON has no number for infinity or NaN, so those need some other form in the file. The
    // largest and the smallest denormal float check that no digits are lost on the way through
    // text.
    const std::vector<float> floats = {0.1f,
                                       0.5f,
                                       1e-7f,
                                       -3.25f,
                                       Limits::max(),
                                       Limits::denorm_min(),
                                       Limits::infinity(),
                                       -Limits::infinity()};
    const std::vector<int32_t> ints = {0, -1, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
    {
        Preferences prefs(m_file);
        for (std::size_t i = 0; i < floats.size(); ++i) prefs.SetFloat(Str("f", i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) prefs.SetInt(Str("i", i), ints[i]);
        // Kept out of the table because NaN never compares equal to itself; it is checked with
        // isnan instead.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.SetString("名字", "自己 \"quoted\"\n");
        prefs.SetString("", "empty key");
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs(m_file);
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(prefs.GetFloat(Str("f", i)), floats[i]);
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(prefs.GetInt(Str("i", i)), ints[i]);
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_EQ(prefs.GetString("名字"), "自己 \"quoted\"\n");
    EXPECT_EQ(prefs.GetString(""), "empty key");
}

TEST_F(PreferencesTest, SettingAnotherTypeReplacesTheKeyAndDeleteRemovesIt) {
    Preferences prefs(m_file);
    prefs.SetInt("k", 3);
    // A key has one type at a time: storing the string drops the int, so GetInt falls back to its
    // default.
    prefs.SetString("k", "three");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetString("k"), "three");
    prefs.SetInt("other", 1);
    prefs.DeleteKey("k");
    EXPECT_FALSE(prefs.HasKey("k"));
    ASSERT_TRUE(prefs.Save());
    // Each temporary store loads the file anew, so these lines check what was saved and not what
    // prefs holds in memory.
    EXPECT_FALSE(Preferences(m_file).HasKey("k"));
    EXPECT_TRUE(Preferences(m_file).HasKey("other"));
    prefs.DeleteAll();
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(Preferences(m_file).HasKey("other"));
}

TEST_F(PreferencesTest, SaveWritesOnlyAfterAChange) {
    Preferences prefs(m_file);
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(std::filesystem::exists(m_file)) << "nothing changed, nothing written";
    // Deleting a key that does not exist changes nothing, so it must not cause a write.
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    prefs.SetInt("a", 1);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    // Changes the file behind the store's back. If Save wrote without a pending change, this text
    // would be overwritten.
    WriteBytes(m_file, "left alone");
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(ReadBytes(m_file), "left alone");
    // The same value again, of the same type, is no change; another type is.
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    prefs.SetFloat("a", 1.f);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
}

TEST_F(PreferencesTest, GarbageFileStartsEmptyAndIsReplacedOnSave) {
    // Some entries are nearly right: {"ints":5} is valid JSON with a section of the wrong kind,
    // and the fifth text lacks its last brace, so its a = 1 must not be salvaged. The count 10
    // keeps the leading nul byte in the binary sample.
    const std::vector<std::string> garbage = {
        "",
        "not json",
        "[1,2,3]",
        "{\"ints\":5}",
        "{\"ints\":{\"a\":1}",
        std::string("\x00\xFF\xFE binary", 10),
        "{\"strings\":{\"s\":\"\xC3\"}}",  // invalid UTF-8 inside a string
    };
    for (const std::string& bytes : garbage) {
        SCOPED_TRACE(bytes);
        AtomicFile::Remove(m_file, AtomicFile::Backup::Keep);
        WriteBytes(m_file, bytes);
        LogCapture log;
        Preferences prefs(m_file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(log.CountContaining("starting with empty preferences"), 1);
        // Starting empty must not leave the store stuck: a new value can be saved over the garbage
        // and read back.
        prefs.SetInt("a", 2);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Preferences(m_file).GetInt("a"), 2);
    }
}

TEST_F(PreferencesTest, UnreadableFileFallsBackToTheBackup) {
    {
        Preferences prefs(m_file);
        prefs.SetInt("a", 1);
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("a", 2);
        ASSERT_TRUE(prefs.Save());  // the file with a = 1 is now the backup
    }
    // Cuts the JSON off in the middle, as an interrupted write might. The expected value is
    // therefore 1 from the backup, not the newer 2 that was lost.
    WriteBytes(m_file, "{\"ints\":{\"a\":");
    LogCapture log;
    EXPECT_EQ(Preferences(m_file).GetInt("a"), 1);
    EXPECT_EQ(log.CountContaining("using its backup prefs.json.bak"), 1);
}

// The store loaded from the backup saves over the unreadable file; that file
// must not become the new backup.
TEST_F(PreferencesTest, AnUnreadableFileNeverReplacesTheBackup) {
    {
        Preferences prefs(m_file);
        prefs.SetInt("a", 1);
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("a", 2);
        ASSERT_TRUE(prefs.Save());  // the backup holds a = 1
    }
    const std::string goodBackup = ReadBytes(m_dir / "prefs.json.bak");
    WriteBytes(m_file, "garbage");
    {
        Preferences prefs(m_file);
        EXPECT_EQ(prefs.GetInt("a"), 1);
        // Save writes only after a change, so a new key is needed to make it replace the garbage.
        prefs.SetInt("b", 3);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(ReadBytes(m_dir / "prefs.json.bak"), goodBackup);
    // The next save keeps the readable file as usual.
    Preferences prefs(m_file);
    EXPECT_EQ(prefs.GetInt("b"), 3);
    prefs.SetInt("b", 4);
    ASSERT_TRUE(prefs.Save());
    // Opening the backup as a store of its own shows the state before the last save, b = 3, while
    // the main file holds 4.
    EXPECT_EQ(Preferences(m_dir / "prefs.json.bak").GetInt("b"), 3);
}

TEST_F(PreferencesTest, SkipsEntriesOfTheWrongTypeAndKeepsTheRest) {
    // The int section must reject 3000000000 and -3000000000, since int32 ends at 2147483647 and
    // -2147483648. The float section takes the whole number 2 and the text "inf", but not a bool
    // or another word.
    WriteBytes(m_file, R"({
        "ints": {"ok": 4, "text": "x", "fraction": 1.5, "huge": 3000000000, "tiny": -3000000000},
        "floats": {"whole": 2, "half": 0.5, "inf": "inf", "bool": true, "word": "fast"},
        "strings": {"s": "v", "number": 5},
        "unknown": {"z": 1}
    })");
    LogCapture log;
    Preferences prefs(m_file);
    EXPECT_EQ(prefs.GetInt("ok"), 4);
    EXPECT_EQ(prefs.GetFloat("whole"), 2.0f);
    EXPECT_EQ(prefs.GetFloat("half"), 0.5f);
    EXPECT_EQ(prefs.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetString("s"), "v");
    for (const char* key : {"text", "fraction", "huge", "tiny", "bool", "word", "number", "z"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
    // Seven entries are reported: four ints, two floats and one string. The key z lies in an
    // unknown section, which is dropped without adding to this count.
    EXPECT_EQ(log.CountContaining("ignoring"), 7);
    EXPECT_TRUE(log.Contains("\"huge\" in \"ints\""));
}

TEST_F(PreferencesTest, SharedStoreLivesInTheDataFolderAndFollowsItsRoot) {
    test::TempDir other;
    DataFolder::SetRoot(m_dir / "data");
    Preferences::Shared().SetString("where", "first");
    // Saved before the root changes, so that the value can be loaded again when the root comes
    // back.
    ASSERT_TRUE(Preferences::Shared().Save());
    EXPECT_EQ(Preferences::Shared().File(), m_dir / "data" / "prefs.json");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "data" / "prefs.json"));

    DataFolder::SetRoot(other.path());
    // The same Shared() call now answers for the other folder, where nothing has been stored.
    EXPECT_FALSE(Preferences::Shared().HasKey("where"));
    DataFolder::SetRoot(m_dir / "data");
    EXPECT_EQ(Preferences::Shared().GetString("where"), "first");
    // The root is process-wide and would otherwise still name a folder that is deleted with the
    // fixture.
    DataFolder::SetRoot({});
}

TEST_F(PreferencesTest, SharedStoreDoesNotSaveIntoAnUnusableFolder) {
    WriteBytes(m_dir / "plain-file", "x");
    // A path below a regular file can never be created as a folder, whatever the permissions.
    DataFolder::SetRoot(m_dir / "plain-file" / "data");
    LogCapture log;
    Preferences::Shared().SetInt("a", 1);
    // Both saves must fail, yet the log may hold only one message about the folder, so repeated
    // saves do not flood it.
    EXPECT_FALSE(Preferences::Shared().Save());
    EXPECT_FALSE(Preferences::Shared().Save());
    EXPECT_EQ(Preferences::Shared().GetInt("a"), 1) << "values stay usable in memory";
    EXPECT_EQ(log.CountContaining("cannot be used"), 1);
    DataFolder::SetRoot({});
}

}  // namespace
}  // namespace eng
