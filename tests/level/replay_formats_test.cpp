// Track codes, the replay file and the best-time records: round trips, and
// every kind of bad input refused with a message instead of a crash or a
// wrong result.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "engine/platform/atomic_file.h"
#include "level/level_records.h"
#include "old_ghost_file.h"
#include "level/level_run.h"
#include "level/replay_file.h"
#include "level/track_code.h"

namespace game {
namespace {

// Sends track codes, replays, ghost paths and best-time records through their own writers and
// readers, then gives the readers altered input and checks that it is refused with a fitting
// message. Replays and ghosts are byte strings changed at fixed positions. Records are read both
// from JSON text and from real files in a temporary directory made for each test. SampleReplay
// supplies the valid replay that the bad ones are derived from. The random generators start from
// fixed seeds, so a failure comes back on the next run.
TEST(TrackCodes, RandomSeedsRoundTrip) {
    std::mt19937 rng(1234);
    std::set<std::string> codes;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t seed = rng();
        const std::string code = TrackCode::Encode(seed);
        // Eight symbols and a dash. A symbol from an alphabet of 32 carries 5 bits, so eight carry
        // 40: the 32-bit seed and 8 bits of check.
        ASSERT_EQ(code.size(), 9u) << code;
        const TrackCodeRead read = TrackCode::Decode(code);
        ASSERT_TRUE(read.seed) << code << ": " << read.error;
        EXPECT_EQ(*read.seed, seed) << code;
        codes.insert(code);
    }
    // Each code has just read back to its own seed, so this count also relies on the fixed
    // generator repeating no seed in its first 1000 outputs.
    EXPECT_EQ(codes.size(), 1000u);
    // The ends of the seed's range: no bits set, the lowest bit alone, and all 32 bits.
    for (uint32_t seed : {0u, 1u, 0xffffffffu})
        EXPECT_EQ(TrackCode::Decode(TrackCode::Encode(seed)).seed, seed);
}

TEST(TrackCodes, OneChangedCharacterNeverLaysAnotherTrackSilently) {
    // The digits and capital letters without I, L, O and U, 32 symbols in all.
    constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::mt19937 rng(99);
    int refused = 0, total = 0;
    for (int i = 0; i < 300; ++i) {
        const uint32_t seed = rng();
        const std::string code = TrackCode::Encode(seed);
        for (size_t at = 0; at < code.size(); ++at) {
            // The dash only groups the symbols and carries no part of the seed, so replacing it is
            // not a typo of interest. That leaves 300 codes, 8 places and 31 wrong symbols, or
            // 74,400 trials.
            if (code[at] == '-') continue;
            for (char c : alphabet) {
                if (c == code[at]) continue;
                std::string typo = code;
                typo[at] = c;
                const TrackCodeRead read = TrackCode::Decode(typo);
                ++total;
                if (!read.seed) {
                    EXPECT_FALSE(read.error.empty());
                    ++refused;
                } else {
                    // This branch would report a typo that still reads as the same seed. The final
                    // count is stricter: it fails if a changed code reads at all.
                    EXPECT_NE(*read.seed, seed) << typo;
                }
            }
        }
    }
    // The check byte catches every single substitution.
    EXPECT_EQ(refused, total);
}

TEST(TrackCodes, ReadingForgivesCaseDashesAndLookAlikes) {
    const std::string code = TrackCode::Encode(0x01234567u);
    std::string lower;
    // Drops the dash and lowers the letters together. The cast to unsigned char is needed because
    // tolower is undefined for negative values.
    for (char c : code)
        if (c != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(TrackCode::Decode(lower).seed, 0x01234567u);
    std::string spaced = code;
    // Index 4 is the dash between the two groups of four, so a space there must be skipped like
    // the dash.
    spaced[4] = ' ';
    EXPECT_EQ(TrackCode::Decode(spaced).seed, 0x01234567u);
    std::string lookAlike = code;
    // Letters O and l stand in for the digits 0 and 1. Neither is in the alphabet, so reading them
    // as digits is unambiguous.
    for (char& c : lookAlike) {
        if (c == '0') c = 'O';
        if (c == '1') c = 'l';
    }
    EXPECT_EQ(TrackCode::Decode(lookAlike).seed, 0x01234567u);
}

TEST(TrackCodes, BadCodesSayWhy) {
    // Lengths are counted without the dash: the second code has 7 symbols and the third has 9. A
    // control character is reported as '?', so the message itself stays printable. The very long
    // input checks that length alone is enough to refuse a code.
    const struct {
        std::string code;
        std::string inMessage;
    } cases[] = {
        {"", "8 characters"},
        {"7K3Q-MZ2", "this one has 7"},
        {"5WE9-M1SJB", "more"},
        {"7K3Q-MZ2U", "'U' is not one"},
        {"7K3Q#MZ2A", "'#' is not one"},
        {std::string("7K3Q\x01MZ2A", 9), "'?' is not one"},
        {std::string(100000, 'A'), "more"},
    };
    for (const auto& c : cases) {
        const TrackCodeRead read = TrackCode::Decode(c.code);
        EXPECT_FALSE(read.seed) << c.code;
        EXPECT_NE(read.error.find(c.inMessage), std::string::npos) << c.code << ": " << read.error;
    }
}

// A valid replay whose numbers fit together: from frame 12 to frame 3612 are 3600 frames, a minute
// at 60 a second. The touch changes start at frame 20 and come every 59 frames, so the last one,
// at 20 + 59 * 59 = 3501, still lies before the result.
Replay SampleReplay() {
    Replay r;
    r.contentDigest = 0x1122334455667788ull;
    r.levelName = "RandomLevel";
    r.generated = true;
    r.seed = 0xdeadbeefu;
    // One entry is -1, so that a negative number also goes through the encoder.
    r.car = {3, 2, 5, 1, 7, 0, 13, -1, 4};
    r.startFrame = 12;
    r.resultFrame = 3612;
    r.outcome = ReplayOutcome::Won;
    r.resultStateHash = 0x0123456789abcdefull;
    for (int i = 0; i < 60; ++i) r.events.push_back({20 + i * 59, i % 2 == 0});
    return r;
}

TEST(ReplayFile, RoundTripsAndStaysSmall) {
    const Replay r = SampleReplay();
    // With a plain four-byte frame and one byte for the touch, the 60 events alone would fill 300
    // bytes. The limit below therefore holds only while events are packed tighter than that.
    const std::string bytes = r.Encode();
    // A minute of play with a touch change every second.
    EXPECT_LT(bytes.size(), 300u);
    const ReplayRead read = DecodeReplay(bytes);
    ASSERT_TRUE(read.replay) << read.error;
    const Replay& back = *read.replay;
    EXPECT_EQ(back.contentDigest, r.contentDigest);
    EXPECT_EQ(back.levelName, r.levelName);
    EXPECT_EQ(back.generated, r.generated);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.car, r.car);
    EXPECT_EQ(back.startFrame, r.startFrame);
    EXPECT_EQ(back.resultFrame, r.resultFrame);
    EXPECT_EQ(back.outcome, r.outcome);
    EXPECT_EQ(back.resultStateHash, r.resultStateHash);
    EXPECT_EQ(back.events, r.events);
}

TEST(ReplayFile, BadBytesAreRefusedWithAReason) {
    const std::string good = SampleReplay().Encode();
    std::string flipped = good;
    // Flips a single bit and leaves the length as it was, so only the check can notice.
    flipped[30] = static_cast<char>(flipped[30] ^ 0x10);
    std::string version = good;
    // The version is the byte right after the four-letter mark. A file of another version must be
    // reported as such and not as damaged, because the player can do something different about it.
    version[4] = 9;
    std::string older = good;
    older[4] = static_cast<char>(Replay::kVersion - 1);
    const struct {
        std::string bytes;
        std::string inMessage;
    } cases[] = {
        {"", "not a Crestline replay"},
        {"CRPL", "not a Crestline replay"},
        {"PK\x03\x04 something else", "not a Crestline replay"},
        {good.substr(0, 20), "cut short"},
        {good.substr(0, good.size() - 1), "damaged or cut short"},
        {flipped, "damaged"},
        {version, "recorded by a newer version of the game (replay version 9"},
        {older, "recorded by an older version of the game"},
        {std::string(Replay::kMaxBytes + 1, 'C'), "larger than a replay"},
    };
    for (const auto& c : cases) {
        const ReplayRead read = DecodeReplay(c.bytes);
        EXPECT_FALSE(read.replay) << c.inMessage;
        EXPECT_NE(read.error.find(c.inMessage), std::string::npos) << read.error;
    }
    // Every truncation of a good file is refused.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(DecodeReplay(good.substr(0, n)).replay) << n;
}

using test_files::UnversionedGhost;

TEST(GhostPathFile, RoundTripsAndRefusesOtherVersionsAndBadBytes) {
    GhostPath path;
    // The number of poses matters below. In the unversioned format the count follows the mark
    // directly, so on a little-endian machine the byte where a version would stand is 90. The
    // reader must still call that file older, not newer.
    for (int i = 0; i < 90; ++i)
        path.poses.push_back({0.5f * static_cast<float>(i), 2.f, static_cast<float>(i % 40)});
    const std::string good = path.Encode();
    const auto back = GhostPath::Decode(good);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->poses, path.poses);
    EXPECT_FALSE(RecordedByOtherVersion(good));

    std::string newer = good;
    newer[4] = static_cast<char>(Replay::kVersion + 1);
    std::string flipped = good;
    flipped[20] = static_cast<char>(flipped[20] ^ 0x04);
    // The two answers are separate: every row must fail to decode, but only a ghost of another
    // version counts as stale. Damaged bytes, a replay of the current version and an empty string
    // do not.
    const struct {
        std::string bytes;
        bool otherVersion;
        std::string inMessage;
    } cases[] = {
        {UnversionedGhost(path.poses), true, "recorded by an older version of the game"},
        {newer, true, "recorded by a newer version of the game"},
        {flipped, false, "damaged"},
        {good.substr(0, good.size() - 12), false, "damaged"},
        {SampleReplay().Encode(), false, "not a ghost path"},
        {"", false, "not a ghost path"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(GhostPath::Decode(c.bytes, &error)) << c.inMessage;
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
        EXPECT_EQ(RecordedByOtherVersion(c.bytes), c.otherVersion) << c.inMessage;
    }
    // A replay of another version is stale too; only the first bytes count.
    std::string olderReplay = SampleReplay().Encode();
    // Only the version byte is changed, and then just five bytes are passed on: the mark and the
    // version are enough to judge by, without the rest of the file.
    olderReplay[4] = static_cast<char>(Replay::kVersion - 1);
    EXPECT_TRUE(RecordedByOtherVersion(std::string_view(olderReplay).substr(0, 5)));
    // The view points into a temporary string, which is valid because the temporary lives until
    // the end of the full expression.
    EXPECT_FALSE(RecordedByOtherVersion(std::string_view(SampleReplay().Encode()).substr(0, 5)));
}

// Gives each test an empty directory of its own, named after the run's random seed and the test,
// so that tests do not see each other's files.
class RecordsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("crestline-records-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, since a leftover
        // records file or backup would change what Load finds.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path File() const { return m_dir / LevelRecords::kFileName; }
    std::filesystem::path m_dir;
};

TEST_F(RecordsFiles, ABestTimeOnlyImprovesAndSurvivesAReload) {
    LevelRecords records;
    EXPECT_FALSE(records.Best("Level_03"));
    EXPECT_TRUE(records.BookWin("Level_03", 40.0, 2400));
    // A slower win returns false and leaves the best time alone, but it is still counted, which is
    // why three wins are expected after the reload.
    EXPECT_FALSE(records.BookWin("Level_03", 41.0, 2460));
    EXPECT_TRUE(records.BookWin("Level_03", 39.5, 2370));
    const std::string key = LevelRecords::KeyFor("RandomLevel", "5WE9-M1SJ");
    EXPECT_TRUE(records.BookWin(key, 55.0, 3300, "5WE9-M1SJ"));
    ASSERT_TRUE(records.Save(File()));

    LevelRecords back;
    ASSERT_TRUE(back.Load(File()));
    // Asserted first, because the lines below dereference the result.
    ASSERT_TRUE(back.Best("Level_03"));
    EXPECT_EQ(back.Best("Level_03")->bestFrames, 2370);
    EXPECT_DOUBLE_EQ(back.Best("Level_03")->bestSeconds, 39.5);
    EXPECT_EQ(back.Best("Level_03")->wins, 3);
    ASSERT_TRUE(back.Best(key));
    EXPECT_EQ(back.Best(key)->trackCode, "5WE9-M1SJ");
}

TEST_F(RecordsFiles, ADamagedFileFallsBackToItsBackupAndIsNotLost) {
    LevelRecords records;
    records.BookWin("Level_01", 30.0, 1800);
    ASSERT_TRUE(records.Save(File()));
    records.BookWin("Level_01", 29.0, 1740);
    ASSERT_TRUE(records.Save(File()));  // the first file becomes the backup
    { std::ofstream(File(), std::ios::binary | std::ios::trunc) << "{\"levels\": [garbage"; }

    LevelRecords back;
    ASSERT_TRUE(back.Load(File()));
    // The backup holds the first save, so the older time of 1800 frames comes back; the 1740 of
    // the second save was only in the damaged file.
    EXPECT_EQ(back.Best("Level_01")->bestFrames, 1800);

    // Neither copy reads: best times start anew and the bad file is kept aside.
    { std::ofstream(eng::AtomicFile::BackupPath(File()), std::ios::trunc) << "not json"; }
    LevelRecords none;
    EXPECT_FALSE(none.Load(File()));
    // The unreadable file must leave its usual place, so that a later save does not overwrite it.
    EXPECT_FALSE(std::filesystem::exists(File()));
    bool keptAside = false;
    // Looks for the kept copy by a part of its name, so the test does not depend on the rest of
    // the name.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        keptAside |= entry.path().filename().string().find("unreadable") != std::string::npos;
    EXPECT_TRUE(keptAside);
}

TEST(Records, FilesThatAreNotRecordsAreRefused) {
    // The cases go one level deeper each time: no JSON, the wrong top-level type, no levels,
    // levels of the wrong type, an entry of the wrong type, an entry without its frame count, and
    // a negative time.
    for (const char* text : {"", "[]", "{}", R"({"levels": 3})", R"({"levels": {"L": 1}})",
                             R"({"levels": {"L": {"bestSeconds": 3}}})",
                             R"({"levels": {"L": {"bestSeconds": -1, "bestFrames": 3}}})"}) {
        std::string error;
        // A new object for each text, so nothing read from one case can help the next.
        EXPECT_FALSE(LevelRecords().FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace game
