// The save file: exact bytes, reading into a default record, repair, the
// write-back, unreadable files and the backup copy.
#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/saved_datas.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/nrbf_string.h"
#include "test_support.h"

namespace {

using game::SavedDatas;

// Adjacent raw literals join without a gap, so this is one compact line. Member order matters, as
// the text is compared byte for byte. The name stays as raw UTF-8, and carLevels has one entry for
// each of the three cars.
const std::string kDefaultJsonThreeCars =
    R"({"lastApplicationLaunchTime":0,"consecutiveDaysLaunches":0,"lastApplicationQuitTime":0,)"
    R"("firstApplicationLaunchTime":0,"sessionCount":0,"lifetimeCollect":0,"rateboxShown":0,"softCurrency":0,)"
    R"("hardCurrency":0,"playerName":"自己","playerRank":1,"selectedNationIndex":-1,"recentNationDefeated":-1,)"
    R"("nationsDefeated":[],"tournamentCooldownRemainingTime":0,"tournamentIsUnlocked":false,)"
    R"("garageIsUnlocked":false,"lastRndOpponentNationIndex":-1,"tournamentDoneCount":0,"lastDailyGiftDate":0,)"
    R"("selectedBody":0,"unlockedBodies":[0],"selectedWheel":0,"unlockedWheels":[0],"selectedFlag":0,)"
    R"("unlockedFlags":[0],"selectedFx":0,"unlockedFxs":[0],"selectedCar":0,"unlockedCars":[0],)"
    R"("carLevels":[0,0,0],"levelProgression":0,"postGameLevelDoneCount":0,"totalLevelDoneCount":0,)"
    R"("levelGiftProgression":0,"haveCompleteTutorial":false})";

// A stream around any text, built by hand as the published format lays it out.
std::string Stream(const std::string& json) {
    // The bytes contain zeros, so the length is passed explicitly; without it the string would end
    // at the first one. The 22 bytes are one record type, four 32-bit header fields, one string
    // record type and a 32-bit object id.
    std::string out(
        "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00",
        22);
    // The length is written seven bits at a time, lowest first, with the top bit set while more
    // follow. For 811 the low seven bits are 43, written as 0xAB, and the remaining 6 is written
    // as 0x06. The do-while makes an empty text still write one zero byte.
    size_t n = json.size();
    do {
        unsigned char b = n & 0x7f;
        n >>= 7;
        if (n) b |= 0x80;
        out += static_cast<char>(b);
    } while (n);
    // The closing byte is the MessageEnd record, without which the reader refuses the stream.
    return out + json + '\x0b';
}

SavedDatas Repaired(size_t cars) {
    // A default record after the repair step, which is what a load gives when there is nothing to
    // read. The car count sets the length of carLevels.
    SavedDatas record;
    record.UpdateSaveDatas(cars);
    return record;
}

TEST(SaveFile, DefaultRecordOfThreeCarsHasTheExactBytes) {
    const SavedDatas record = Repaired(3);
    EXPECT_EQ(record.ToJson(), kDefaultJsonThreeCars);
    // Fatal on purpose: the length bytes in the expected stream below are written by hand for 811,
    // so any change to the default text must update both.
    ASSERT_EQ(kDefaultJsonThreeCars.size(), 811u);  // two length bytes: 0xAB 0x06

    // The length of 24 is the 22 fixed bytes plus the two length bytes. It has to be given because
    // the literal holds zeros.
    std::string expected(
        "\x00"              // SerializedStreamHeader
        "\x01\x00\x00\x00"  // RootId 1
        "\xff\xff\xff\xff"  // HeaderId -1
        "\x01\x00\x00\x00"  // MajorVersion 1
        "\x00\x00\x00\x00"  // MinorVersion 0
        "\x06"              // BinaryObjectString
        "\x01\x00\x00\x00"  // ObjectId 1
        "\xab\x06",         // 811, seven bits at a time
        24);
    expected += kDefaultJsonThreeCars;
    expected += '\x0b';  // MessageEnd
    EXPECT_EQ(record.ToStream(), expected);

    SavedDatas back;
    // The target starts out different, so the comparison shows that reading really overwrites a
    // member.
    back.playerName = "changed";
    ASSERT_TRUE(SavedDatas::FromStream(expected, back));
    EXPECT_EQ(back, record);
}

TEST(SaveFile, EveryFieldRoundTrips) {
    SavedDatas record;
    // Above the signed 32-bit maximum, so a signed field on the way would spoil it.
    record.lastApplicationLaunchTime = 4000000000u;
    record.consecutiveDaysLaunches = 6;
    // The largest unsigned 64-bit value. Passing it through a double would round it.
    record.softCurrency = 18446744073709551615ull;
    record.hardCurrency = 42;
    // Quotes, a backslash and a newline must be escaped in the JSON, while the accented and
    // Chinese letters must survive as UTF-8.
    record.playerName = "Zoë \"the\" 车手\\\n";
    record.playerRank = 99;
    record.selectedNationIndex = 3;
    record.nationsDefeated = {1, 5};
    record.tournamentIsUnlocked = true;
    // Out of order on purpose: the list has to come back in the order it was saved.
    record.unlockedFlags = {2, 0, 7};
    record.carLevels = {2, 1, 0, 2};
    record.rateboxShown = -3;
    record.haveCompleteTutorial = true;
    SavedDatas back;
    // No repair step runs here, so equality depends on writing and reading alone.
    ASSERT_TRUE(SavedDatas::FromStream(record.ToStream(), back));
    EXPECT_EQ(back, record);
    // A second opinion from a separate JSON parser, since our own reader could share a mistake
    // with our own writer.
    EXPECT_TRUE(nlohmann::json::accept(record.ToJson()));
}

// Reading overwrites a default record member by member, then repairs it.
TEST(SaveFile, ReadingAndRepairTable) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<int32_t> carLevels;
        std::vector<int32_t> unlockedFlags;
        std::string playerName;
    };
    // Repair only adds what is missing. A carLevels of [2] becomes [2,0,0] for three cars, while
    // five entries stay five. An empty unlock list becomes [0], but [3] is left without a 0. The
    // escaped and the raw name must give the same text.
    const std::vector<Case> cases = {
        {"no carLevels", R"({"softCurrency":5})", {0, 0, 0}, {0}, "自己"},
        {"short carLevels padded", R"({"carLevels":[2]})", {2, 0, 0}, {0}, "自己"},
        {"long carLevels kept", R"({"carLevels":[1,2,1,2,1]})", {1, 2, 1, 2, 1}, {0}, "自己"},
        {"null carLevels", R"({"carLevels":null})", {0, 0, 0}, {0}, "自己"},
        {"empty unlockedFlags", R"({"unlockedFlags":[]})", {0, 0, 0}, {0}, "自己"},
        {"unlockedFlags [3] keeps no 0", R"({"unlockedFlags":[3]})", {0, 0, 0}, {3}, "自己"},
        {"\\u escapes", R"({"playerName":"\u8f66\u624b"})", {0, 0, 0}, {0}, "车手"},
        {"raw UTF-8", R"({"playerName":"车手"})", {0, 0, 0}, {0}, "车手"},
        {"unknown member ignored", R"({"coins":7,"playerName":"x"})", {0, 0, 0}, {0}, "x"},
    };
    for (const Case& c : cases) {
        SavedDatas record;
        // Reading and repair are separate steps: the car count is known only to the second, so the
        // padding expected below appears after UpdateSaveDatas.
        ASSERT_TRUE(SavedDatas::FromStream(Stream(c.json), record)) << c.what;
        record.UpdateSaveDatas(3);
        EXPECT_EQ(record.carLevels, c.carLevels) << c.what;
        EXPECT_EQ(record.unlockedFlags, c.unlockedFlags) << c.what;
        EXPECT_EQ(record.playerName, c.playerName) << c.what;
        EXPECT_EQ(record.unlockedBodies, std::vector<int32_t>{0}) << c.what;
        EXPECT_EQ(record.playerRank, 1u) << c.what;  // missing members keep their default
    }
}

TEST(SaveFile, UnreadableStreamsAndTexts) {
    const std::string good = Stream(R"({"softCurrency":1})");
    std::string wrongHeader = good;
    // Byte 0 is the record type of the stream header.
    wrongHeader[0] = '\x01';
    std::string notAString = good;
    // Byte 17 follows the header's 1 + 16 bytes and says what kind of record the root is.
    notAString[17] = '\x05';
    // The length starts at offset 22. Five bytes with the continuation bit set ask for a sixth,
    // one more than a 32-bit length can need.
    std::string longPrefix =
        good.substr(0, 22) + std::string("\x81\x81\x81\x81\x81\x01", 6) + "{}\x0b";
    // 0x7f announces 127 bytes of text, but only three bytes follow.
    std::string pastEnd = good.substr(0, 22) + "\x7f{}\x0b";
    // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 is not a valid second byte.
    std::string badUtf8 = Stream("{\"playerName\":\"\xc3\x28\"}");
    // The name alone is ten bytes over 1 MiB, so the stream is refused for its size although its
    // JSON is well formed.
    const std::string huge =
        Stream(R"({"playerName":")" + std::string((1u << 20) + 10, 'a') + R"("})");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases follow the layers of the format: first the stream header and length, then the
    // encoding and size of the text, then the JSON inside. The last one lacks just its final byte.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"garbage", "hello, world"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"wrong header", wrongHeader},
        {"root is not a string", notAString},
        {"length prefix over 5 bytes", longPrefix},
        {"length beyond the data", pastEnd},
        {"invalid UTF-8", badUtf8},
        {"over 1 MiB", huge},
        {"JSON cut short", Stream(R"({"softCurrency":1)")},
        {"JSON not an object", Stream("[1,2]")},
        {"JSON with trailing text", Stream(R"({"softCurrency":1}x)")},
        {"no MessageEnd", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        SavedDatas record;
        std::string why;
        // A refusal must come with a reason, because the caller has nothing else to log.
        EXPECT_FALSE(SavedDatas::FromStream(c.bytes, record, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// One member of the wrong type or range falls back to its default alone; the
// rest of the record is read and the member is named in a warning.
TEST(SaveFile, BadMemberKeepsItsDefaultAndTheRestIsRead) {
    struct Case {
        const char* member;
        const char* value;
    };
    // Several values sit just outside a range: 4294967296 is one past an unsigned 32-bit value,
    // 2147483648 one past a signed one, and -2 one below the -1 that selectedNationIndex starts
    // with. Others have the wrong type, such as a number for a bool, or are not plain integers,
    // such as 1.5 and 1e3.
    const std::vector<Case> cases = {
        {"playerRank", R"("7")"},       {"softCurrency", "-5"},
        {"sessionCount", "-1"},         {"lastApplicationQuitTime", "4294967296"},
        {"totalLevelDoneCount", "-3"},  {"levelProgression", "2147483648"},
        {"selectedNationIndex", "-2"},  {"carLevels", "[1.5]"},
        {"unlockedCars", R"([0,"1"])"}, {"garageIsUnlocked", "1"},
        {"playerName", "null"},         {"hardCurrency", "1e3"},
    };
    for (const Case& c : cases) {
        // The bad member stands between good ones, so the test also shows that reading goes on
        // after it.
        const std::string json = std::string(R"({"hardCurrency":7,")") + c.member +
                                 "\":" + c.value +
                                 R"(,"tournamentDoneCount":4,"unlockedFlags":[0,2]})";
        SavedDatas record;
        std::vector<std::string> warnings;
        ASSERT_TRUE(SavedDatas::FromStream(Stream(json), record, nullptr, &warnings)) << c.member;
        SavedDatas expected;
        // In the hardCurrency case the text holds that member twice, first 7 and then 1e3. The
        // later one counts, and as it is refused the field ends at its default 0, not at 7.
        expected.hardCurrency = std::string_view(c.member) == "hardCurrency" ? 0 : 7;
        expected.tournamentDoneCount = 4;
        expected.unlockedFlags = {0, 2};
        // Compares whole records, so a bad value that disturbed any other member would show. No
        // repair has run on either side.
        EXPECT_EQ(record, expected) << c.member;
        ASSERT_EQ(warnings.size(), 1u) << c.member;
        // The name is searched for with its quotes, so a longer name that merely contains it would
        // not match.
        EXPECT_NE(warnings[0].find(std::string("\"") + c.member + "\""), std::string::npos)
            << warnings[0];
    }
}

TEST(SaveFile, ExtraBytesAfterACompleteRecordAreIgnoredWithAWarning) {
    SavedDatas saved;
    saved.softCurrency = 321;
    saved.playerName = "Ada";
    SavedDatas record;
    std::vector<std::string> warnings;
    // The record is complete at its MessageEnd byte, so the 40 zeros after it cost a warning and
    // not the player's data.
    ASSERT_TRUE(SavedDatas::FromStream(saved.ToStream() + std::string(40, '\0'), record, nullptr,
                                       &warnings));
    EXPECT_EQ(record, saved);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("40 extra bytes"), std::string::npos) << warnings[0];
}

// Names are capped in characters, never in the middle of one; long lists are
// cut. Either is a warning.
TEST(SaveFile, LongNamesAndListsAreCutWhenRead) {
    // The cap is 24 characters: 30 letters are cut to 24, and exactly 24 pass unchanged below.
    EXPECT_EQ(SavedDatas::CappedPlayerName(std::string(30, 'a')), std::string(24, 'a'));
    EXPECT_EQ(SavedDatas::CappedPlayerName("自己"), "自己");
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "车";
    const std::string cut = SavedDatas::CappedPlayerName(wide);
    // Each of these characters takes three bytes in UTF-8, so 24 of them are 72 bytes. A cap
    // counted in bytes would have kept only eight.
    EXPECT_EQ(cut.size(), 24u * 3);
    EXPECT_TRUE(eng::NrbfString::IsValidUtf8(cut));
    EXPECT_EQ(SavedDatas::CappedPlayerName(std::string(24, 'b')), std::string(24, 'b'));
    // Invalid bytes become U+FFFD, written EF BF BD, one for each bad byte. The lone C3 gives one,
    // and the unfinished E8 87 at the end gives two. The valid letters around them stay.
    EXPECT_EQ(SavedDatas::CappedPlayerName("a\xC3(b\xE8\x87"),
              "a\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD");

    std::string list = "[";
    for (int i = 0; i < 5000; ++i) list += (i ? ",0" : "0");
    list += "]";
    SavedDatas record;
    std::vector<std::string> warnings;
    // Calls the JSON layer directly, so no stream has to be built around the text.
    ASSERT_TRUE(
        SavedDatas::ReadJson(R"({"playerName":")" + wide + R"(","nationsDefeated":)" + list + "}",
                             record, nullptr, &warnings));
    EXPECT_EQ(record.playerName, cut);
    EXPECT_EQ(record.nationsDefeated.size(), SavedDatas::kMaxListEntries);
    // One warning for the name and one for the list, not one for each entry dropped.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(SaveFile, SelectionsOutsideTheCatalogueBecomeTheFirstOwnedItem) {
    SavedDatas record;
    record.UpdateSaveDatas(3);
    record.selectedCar = 99;
    // The replacement is the first entry of this list that the catalogue has. Index 7 is skipped
    // because there are three cars, and 2 is taken although 0 is lower, since the list order
    // decides.
    record.unlockedCars = {7, 2, 0};  // 7 is not in the catalogue either
    record.selectedFlag = -1;
    // FX 2 is not among the owned items either; this repair looks only at the range.
    record.selectedFx = 2;  // in range: kept
    std::vector<std::string> warnings;
    // The five numbers are the catalogue sizes of the five kinds. The result says whether anything
    // was changed, so a second run on the repaired record below returns false.
    EXPECT_TRUE(record.RepairSelections({3, 3, 3, 3, 3}, &warnings));
    EXPECT_EQ(record.selectedCar, 2);
    EXPECT_EQ(record.selectedFlag, 0);
    EXPECT_EQ(record.selectedFx, 2);
    ASSERT_EQ(warnings.size(), 2u);
    // Warnings come in a fixed order, the flag before the car, and give the refused value.
    EXPECT_NE(warnings[0].find("selectedFlag -1"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("selectedCar 99"), std::string::npos) << warnings[1];
    EXPECT_FALSE(record.RepairSelections({3, 3, 3, 3, 3}));
}

// Gives each test its own data folder, so save, backup and moved-aside copies from one test cannot
// be picked up by another. Tests that override the clock must clear it themselves, as there is no
// TearDown here.
class SaveFileOnDisk : public ::testing::Test {
  protected:
    test::TempDataFolder folder;
};

// A folder in the backup's place costs the spare copy, never the progress.
TEST_F(SaveFileOnDisk, FolderWhereTheBackupBelongsStillSaves) {
    // The inner folder keeps the outer one from being empty, so it cannot simply be replaced by a
    // file.
    std::filesystem::create_directories(folder.File("product.sav.bak") / "keep");
    SavedDatas record = Repaired(3);
    eng::LogCapture log;
    for (uint64_t coins : {10u, 20u, 30u}) {
        record.softCurrency = coins;
        ASSERT_TRUE(SavedDatas::SaveDatas(record));
    }
    EXPECT_EQ(folder.Read("product.sav"), record.ToStream());
    // Three saves, one message: the problem is not logged again with each save.
    EXPECT_EQ(log.CountContaining("No backup of"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("product.sav.bak") / "keep"));
}

TEST_F(SaveFileOnDisk, MissingFileGivesTheRepairedDefaultAndWritesNothing) {
    // With neither a save nor a backup, loading must not create a file; the last check confirms
    // that.
    const SavedDatas record = SavedDatas::LoadDatas(3);
    EXPECT_EQ(record, Repaired(3));
    EXPECT_EQ(record.selectedNationIndex, -1);
    EXPECT_EQ(record.recentNationDefeated, -1);
    EXPECT_EQ(record.lastRndOpponentNationIndex, -1);
    EXPECT_TRUE(record.nationsDefeated.empty());
    EXPECT_FALSE(folder.Exists("product.sav"));
}

TEST_F(SaveFileOnDisk, WriteBackNormalisesTheFileAndKeepsTheOldOneAsBackup) {
    // This text is readable but differs from what the writer produces: it has an unknown member, a
    // short carLevels and many members missing. That difference is what makes loading write the
    // file back.
    const std::string old = Stream(R"({"legacyField":12,"softCurrency":77,"carLevels":[1]})");
    folder.Write("product.sav", old);
    const SavedDatas record = SavedDatas::LoadDatas(3);
    EXPECT_EQ(record.softCurrency, 77u);
    EXPECT_EQ(record.carLevels, (std::vector<int32_t>{1, 0, 0}));

    const std::string written = folder.Read("product.sav");
    eng::NrbfResult text = eng::NrbfString::Read(written);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.text.find("legacyField"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this checks that the rewritten
    // text begins with the writer's first member.
    EXPECT_EQ(text.text.rfind(R"({"lastApplicationLaunchTime":0,)", 0), 0u);
    // The backup is the old file byte for byte, unknown member included, so nothing is lost by the
    // rewrite.
    EXPECT_EQ(folder.Read("product.sav.bak"), old);
}

// Unreadable bytes are never deleted: they are moved aside beside the save,
// the last few kept, and the log says where.
TEST_F(SaveFileOnDisk, UnreadableFileIsMovedAsideAndDefaultsUsed) {
    // A fixed clock puts every copy in the same second, which forces the names to be told apart by
    // a number.
    eng::Clock::SetOverride(test::Utc(2026, 3, 4, 5, 6));
    // The second entry is cut at 30 bytes: 22 fixed bytes, one length byte and only seven bytes of
    // the JSON. The third is a complete stream with invalid UTF-8 in it.
    const std::vector<std::string> bad = {"garbage", Stream(R"({"softCurrency":5)").substr(0, 30),
                                          Stream("{\"playerName\":\"\xc3\x28\"}"), "fourth",
                                          "fifth"};
    for (const std::string& bytes : bad) {
        // Loading moves the file away each time, so every round has to put a new one in place.
        folder.Write("product.sav", bytes);
        // Created inside the loop so that the counts below cover one load, not all of them.
        eng::LogCapture log;
        const SavedDatas record = SavedDatas::LoadDatas(3);
        EXPECT_EQ(record, Repaired(3));
        EXPECT_FALSE(folder.Exists("product.sav"));
        EXPECT_EQ(log.CountContaining("product.sav is unreadable"), 1);
        EXPECT_EQ(log.CountContaining("its bytes were kept as " + folder.root().string() +
                                      "/product.sav.unreadable-"),
                  1);
        EXPECT_EQ(log.CountContaining("new player data"), 1);
    }
    // Cleared here because the fixture does not do it. The loop uses only non-fatal checks, so a
    // failed one still reaches this line.
    eng::Clock::ClearOverride();
    // The newest three copies stay, named by time; all five fell in one second.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        names.insert(entry.path().filename().string());
    const std::string stamp = "product.sav.unreadable-20260304T050600Z";
    // The fifth copy must be .4 and not reuse a name freed by dropping an older one, or the
    // numbers would no longer tell which is newest. The exact set also shows that neither a save
    // nor a backup was left behind.
    EXPECT_EQ(names, (std::set<std::string>{stamp + ".2", stamp + ".3", stamp + ".4"}));
    EXPECT_EQ(folder.Read(stamp + ".4"), "fifth");
}

TEST_F(SaveFileOnDisk, BothCopiesUnreadableAreBothMovedAside) {
    folder.Write("product.sav", "torn main");
    folder.Write("product.sav.bak", "torn backup");
    eng::LogCapture log;
    EXPECT_EQ(SavedDatas::LoadDatas(3), Repaired(3));
    EXPECT_FALSE(folder.Exists("product.sav"));
    EXPECT_FALSE(folder.Exists("product.sav.bak"));
    // Compared by content, because the names carry the time of the move. A multiset would also
    // show a copy kept twice.
    std::multiset<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        kept.insert(test::TempDataFolder::Slurp(entry.path()));
    EXPECT_EQ(kept, (std::multiset<std::string>{"torn main", "torn backup"}));
    // One message per file, so each of the two can be found again.
    EXPECT_EQ(log.CountContaining("its bytes were kept as"), 2);
}

TEST_F(SaveFileOnDisk, MissingFileIsRestoredFromItsBackup) {
    SavedDatas progress = Repaired(3);
    progress.totalLevelDoneCount = 41;
    // Only the backup exists, as after a main file that was lost or moved away.
    folder.Write("product.sav.bak", progress.ToStream());
    eng::LogCapture log;
    EXPECT_EQ(SavedDatas::LoadDatas(3), progress);
    EXPECT_EQ(log.CountContaining(
                  "product.sav is missing; the player data was restored from product.sav.bak"),
              1);
    // Written back as the main file; the backup still holds the progress, and
    // the next start reads it again.
    EXPECT_EQ(folder.Read("product.sav"), progress.ToStream());
    // Restoring must not replace the only good copy with anything else, so the backup is checked
    // as well as the main file.
    EXPECT_EQ(folder.Read("product.sav.bak"), progress.ToStream());
    EXPECT_EQ(SavedDatas::LoadDatas(3), progress);
}

TEST_F(SaveFileOnDisk, BadMemberAndExtraBytesAreLoggedAndTheRepairedFileWritten) {
    // Three separate problems in one file: a rank given as text, a selected car outside the
    // catalogue and four bytes after the end. Each one gets its own message, and the good member
    // softCurrency is kept.
    folder.Write("product.sav",
                 Stream(R"({"playerRank":"7","softCurrency":12,"selectedCar":99})") + "tail");
    eng::LogCapture log;
    const SavedDatas record = SavedDatas::LoadDatas(3);
    EXPECT_EQ(record.playerRank, 1u);
    EXPECT_EQ(record.softCurrency, 12u);
    // Car 99 does not exist among three, so the selection goes back to the first owned car, which
    // is 0.
    EXPECT_EQ(record.selectedCar, 0);
    EXPECT_EQ(log.CountContaining("product.sav: member \"playerRank\""), 1);
    EXPECT_EQ(log.CountContaining("product.sav: 4 extra bytes"), 1);
    EXPECT_EQ(log.CountContaining("selectedCar 99 is not in the catalogue"), 1);
    // The file now holds the repaired values, so the next load will not meet the same problems.
    EXPECT_EQ(folder.Read("product.sav"), record.ToStream());
}

// A save close to the stream limit (a huge name) reads, and the rewritten
// record is small again, so saving never stops.
TEST_F(SaveFileOnDisk, RecordNearTheLimitIsReadAndSavedSmall) {
    // The 2000 bytes left over make room for the stream header, the length and the rest of the
    // JSON. The ASSERT below guards that sum, since a stream over the limit would be refused and
    // would test something else.
    const std::string name(eng::NrbfString::kMaxStreamBytes - 2000, 'n');
    const std::string big = Stream(R"({"softCurrency":99,"playerName":")" + name + R"("})");
    ASSERT_LE(big.size(), eng::NrbfString::kMaxStreamBytes);
    folder.Write("product.sav", big);
    SavedDatas record = SavedDatas::LoadDatas(3);
    EXPECT_EQ(record.playerName, std::string(24, 'n'));
    EXPECT_EQ(record.softCurrency, 99u);
    // The name was cut to 24 characters when it was read, so the rewritten file shrinks to a few
    // kilobytes at most.
    EXPECT_LT(folder.Read("product.sav").size(), 4096u);
    record.softCurrency = 100;
    EXPECT_TRUE(SavedDatas::SaveDatas(record));
}

TEST_F(SaveFileOnDisk, UnreadableFileFallsBackToTheBackup) {
    SavedDatas progress = Repaired(3);
    progress.softCurrency = 1234;
    ASSERT_TRUE(SavedDatas::SaveDatas(progress));
    progress.softCurrency = 5678;
    ASSERT_TRUE(SavedDatas::SaveDatas(progress));  // the 1234 copy is now the backup
    folder.Write("product.sav", "\x00\x01\x02 torn");

    eng::LogCapture log;
    const SavedDatas record = SavedDatas::LoadDatas(3);
    // The newest value, 5678, was only in the torn file, so the player falls back by one save and
    // not to the defaults.
    EXPECT_EQ(record.softCurrency, 1234u);
    EXPECT_EQ(log.CountContaining("restored from product.sav.bak"), 1);
    // The main file holds the restored record again, the backup is still good.
    SavedDatas reread;
    ASSERT_TRUE(SavedDatas::FromStream(folder.Read("product.sav"), reread));
    EXPECT_EQ(reread.softCurrency, 1234u);
    // Had the torn bytes been moved into the backup on the way, this read would fail.
    ASSERT_TRUE(SavedDatas::FromStream(folder.Read("product.sav.bak"), reread));
    EXPECT_EQ(reread.softCurrency, 1234u);
}

TEST_F(SaveFileOnDisk, SavingRewritesTheWholeFileAtomically) {
    SavedDatas record = Repaired(3);
    // A long record is followed by a short one. If the file were overwritten in place, the tail of
    // the first would still follow the second.
    record.playerName = std::string(300, 'x');
    ASSERT_TRUE(SavedDatas::SaveDatas(record));
    record.playerName = "short";
    ASSERT_TRUE(SavedDatas::SaveDatas(record));
    EXPECT_EQ(folder.Read("product.sav"), record.ToStream());
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        names.insert(entry.path().filename().string());
    // The previous file has become the backup, and the temporary file must be gone after a
    // successful save.
    EXPECT_EQ(names, (std::set<std::string>{"product.sav", "product.sav.bak"}))
        << "no temporary file is left";
}

TEST_F(SaveFileOnDisk, WriteBackFailureKeepsTheValuesAndTheFile) {
    // Readable but incomplete, so loading will try to write the full record back.
    const std::string old = Stream(R"({"softCurrency":9})");
    folder.Write("product.sav", old);
    // A folder where this process's temporary file belongs makes every
    // replacement fail.
    std::filesystem::create_directories(
        folder.File("product.sav." + std::to_string(::getpid()) + ".tmp") / "blocker");
    eng::LogCapture log;
    const SavedDatas record = SavedDatas::LoadDatas(3);
    // The write-back is an extra: when it fails, the values that were read are still returned, the
    // old file is untouched and the log reports the failure.
    EXPECT_EQ(record.softCurrency, 9u);
    EXPECT_EQ(folder.Read("product.sav"), old);
    EXPECT_TRUE(log.Contains("Cannot save"));
}

}  // namespace
