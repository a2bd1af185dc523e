// The program as automation runs it: a fresh data folder, --start-level with
// the smart bot and --report. The run report and the save file left behind
// say that level 0 was won within the first minute and booked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/saved_datas.h"
#include "engine/platform/atomic_file.h"

namespace {

// Runs the built binary as a separate process, so the test sees only what the program leaves
// behind: its exit status, the report, the save and the log.
TEST(ProgramRun, StartLevelWithTheSmartBotWinsLevelZeroAndReportsIt) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-run-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, which is why the pattern is a
    // string that can be changed.
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    const std::filesystem::path report = root / "report.json";
    // Only the path is made here. The folder does not exist when the program starts, so there is
    // no earlier save to continue.
    const std::filesystem::path data = root / "data";
    // 60 s of simulated time from launch, the loading screen included.
    const std::string command =
        std::string(CRESTLINE_BINARY) +
        " --headless --start-level --bot smart --frames 3600 --seed 3 --report " + report.string() +
        " --data-dir " + data.string() + " --content-dir " + CRESTLINE_DATA_DIR + " > " +
        (root / "log.txt").string() + " 2>&1";
    // The shell sends both output streams to log.txt. A failure ends the test before the removal
    // at its end, so the log named in the message is still there to read.
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (root / "log.txt");

    std::ifstream in(report);
    ASSERT_TRUE(in) << "no run report";
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["gameState"], "EndGame");
    EXPECT_EQ(j["levelIndex"], 0);
    EXPECT_EQ(j["levelsWon"], 1);
    EXPECT_EQ(j["levelsFailed"], 0);
    EXPECT_GT(j["levelCoins"].get<int>(), 0) << "the bot collected no diamond";
    EXPECT_EQ(j["softCurrency"], 0);  // the level's coins are paid out by the win popup
    EXPECT_EQ(j["frames"], 3600);
    // 3600 frames at 60 per second make 60.0 seconds, and the tolerance of 0.1 is six frames.
    EXPECT_NEAR(j["simSeconds"].get<double>(), 60.0, 0.1);

    game::SavedDatas saved;
    // The save is read back through the game's own reader, so this also checks that the file on
    // disk can be loaded again.
    ASSERT_TRUE(game::SavedDatas::FromStream(
        eng::AtomicFile::Read(data / game::SavedDatas::FILENAME).bytes, saved));
    EXPECT_EQ(saved.levelProgression, 1);
    EXPECT_EQ(saved.totalLevelDoneCount, 1);
    // The rank stands one above the number of wins, so one win gives 2.
    EXPECT_EQ(saved.playerRank, 2u);
    std::filesystem::remove_all(root);
}

/// Runs the program headless on a fresh data folder; returns the report.
nlohmann::json RunProgram(const std::string& arguments, const std::filesystem::path& root) {
    const std::filesystem::path report = root / "report.json";
    // The arguments are pasted into a shell command as they are, so one string can carry several
    // options separated by spaces.
    const std::string command = std::string(CRESTLINE_BINARY) + " --headless " + arguments +
                                " --report " + report.string() + " --data-dir " +
                                (root / "data").string() + " --content-dir " + CRESTLINE_DATA_DIR +
                                " > " + (root / "log.txt").string() + " 2>&1";
    // gtest's ASSERT macros need a function returning void. This one returns the report, so it
    // uses EXPECT and carries on after a failure.
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << (root / "log.txt");
    std::ifstream in(report);
    EXPECT_TRUE(in) << "no run report";
    // Parsing an unopened stream would throw, so a missing report gives an empty object instead.
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

TEST(ProgramRun, WithoutStartLevelTheGameWaitsOnTheHomePage) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-home-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // 7 s: past the loading screen.
    const nlohmann::json j = RunProgram("--frames 420 --seed 3", root);
    // Together these show that the game has arrived and is waiting: the home page is open, no
    // popup covers it and no race has begun.
    EXPECT_EQ(j["panel"], "MainPanel");
    EXPECT_EQ(j["popup"], "");
    EXPECT_EQ(j["gameState"], "InMenu");
    EXPECT_EQ(j["levelIndex"], 0) << "the next level is built behind the home page";
    EXPECT_EQ(j["levelsWon"], 0);
    std::filesystem::remove_all(root);
}

TEST(ProgramRun, TheUiBotPlaysTheLoopThroughTheHomePageAndItsUnlock) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-uibot-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // Three minutes of simulated time: home, start, race, result, home again.
    const nlohmann::json j = RunProgram("--bot smart --ui --frames 10800 --seed 3", root);
    // A lower bound, because the run is limited by its 10800 frames (180 seconds) and not by a
    // number of levels.
    EXPECT_GE(j["levelsWon"].get<int>(), 3);
    EXPECT_GT(j["softCurrency"].get<int>(), 0) << "no purse was paid on the way home";
    game::SavedDatas saved;
    ASSERT_TRUE(game::SavedDatas::FromStream(
        eng::AtomicFile::Read(root / "data" / game::SavedDatas::FILENAME).bytes, saved));
    EXPECT_GE(saved.totalLevelDoneCount, 3);
    EXPECT_TRUE(saved.garageIsUnlocked) << "the home page's garage unlock did not run";
    std::filesystem::remove_all(root);
}

TEST(ProgramRun, TheUiBotSpendsItsCoinsInTheShopAndTheGarageAndGoesOn) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-uibot-spend-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // Between levels the bot visits the shop and the garage when the coins
    // buy something there, through their buttons, and the loop goes on.
    const nlohmann::json j =
        RunProgram("--bot smart --ui --bot-videos decline --levels 9 --seed 3", root);
    // This run is limited by --levels and not by --frames, so the count can be checked exactly.
    EXPECT_EQ(j["levelsWon"].get<int>(), 9) << "the bot stalled on the way";
    EXPECT_GT(j["coinsSpent"].get<int>(), 0) << "nothing was bought";
    // The purse starts empty in a fresh data folder, so the balance must be exactly what came in
    // less what went out. With 500 earned and 300 spent it must read 200.
    EXPECT_EQ(j["coinsEarned"].get<int64_t>() - j["coinsSpent"].get<int64_t>(),
              j["softCurrency"].get<int64_t>());
    game::SavedDatas saved;
    ASSERT_TRUE(game::SavedDatas::FromStream(
        eng::AtomicFile::Read(root / "data" / game::SavedDatas::FILENAME).bytes, saved));
    // Sums four kinds of item; cars are left out. One item of each kind gives 1 + 1 + 1 + 1 = 4,
    // which does not pass, so at least one list must hold more than one.
    const size_t items = saved.unlockedBodies.size() + saved.unlockedWheels.size() +
                         saved.unlockedFlags.size() + saved.unlockedFxs.size();
    EXPECT_GT(items, 4u) << "no random unlock in the shop";
    // Must stop the test when the list is empty, because the next line reads its first element.
    ASSERT_FALSE(saved.carLevels.empty());
    EXPECT_GE(saved.carLevels[0], 1) << "the car driven was not upgraded in the garage";
    std::filesystem::remove_all(root);
}

TEST(ProgramRun, TheUiBotGoesOnWhenEveryVideoIsAborted) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-uibot-abort-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // Every video aborts: the bot tries each offer once, then takes the
    // plain way on, so the loop keeps going and nothing is paid threefold.
    const nlohmann::json j =
        RunProgram("--bot smart --ui --bot-videos take --ads abort --frames 7200 --seed 3", root);
    // 7200 frames are two minutes. A bot that kept trying the same aborted offer would not get to
    // a second win.
    EXPECT_GE(j["levelsWon"].get<int>(), 2) << "the bot stayed on a result popup";
    EXPECT_EQ(j["videosWatched"], 0);
    int purses = 0;
    // Adds up the plain purses of all results. With purses of 30 and 40 the total earned must be
    // 70; had an aborted video still paid the first one threefold, it would be 130.
    for (const auto& r : j["results"]) purses += r["coins"].get<int>();
    EXPECT_EQ(j["coinsEarned"].get<int>(), purses) << "an aborted video paid";
    std::filesystem::remove_all(root);
}

TEST(ProgramRun, ALevelWithoutGroundKeysStopsStartUpNamingItsFile) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-badlevel-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    const std::filesystem::path content = root / "content";
    // The test damages a level, so it works on a copy and leaves the shipped content as it is for
    // the other tests. The copy is recursive because the level files lie in a subfolder.
    std::filesystem::copy(CRESTLINE_DATA_DIR, content, std::filesystem::copy_options::recursive);
    const std::filesystem::path level = content / "levels" / "level_03.json";
    // The temporary input stream is closed at the end of this statement, before the same file is
    // opened for writing below.
    nlohmann::json j = nlohmann::json::parse(std::ifstream(level));
    // The curve stays in the file as an empty list. Removing the entry would test for a missing
    // member, not for a curve without keys.
    j["spawner"]["curve"] = nlohmann::json::array();
    // The temporary output stream is flushed and closed at the end of the statement, so the
    // program started below reads the complete file.
    std::ofstream(level) << j.dump(2);

    const std::filesystem::path log = root / "log.txt";
    // No level is asked for and only ten frames are allowed, so the bad level has to be found
    // while the content loads, not when it comes to be played.
    const std::string command = std::string(CRESTLINE_BINARY) +
                                " --headless --frames 10 --data-dir " + (root / "data").string() +
                                " --content-dir " + content.string() + " > " + log.string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    // EXPECT lets the test go on to the log, so a wrong status and a wrong message are both
    // reported in one run.
    EXPECT_NE(status, 0) << "start-up went on with a level that has no ground";
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    // The message must name the file and the path of the bad value inside it, so that whoever
    // edits levels can find the place.
    EXPECT_NE(text.str().find("level_03.json: /spawner/curve: expected at least one key"),
              std::string::npos)
        << text.str();
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

/// Runs the program on `content` with --start-level and the smart bot; its run report.
nlohmann::json RunGenerated(const std::filesystem::path& root, const std::filesystem::path& content,
                            int seed, const std::string& tag, const std::string& extra = "") {
    // The tag goes into the names of the report, the data folder and the log, so several runs can
    // share one root. Separate data folders matter most: a save left by an earlier run could put
    // the next one on another level.
    const std::filesystem::path report = root / ("report-" + tag + ".json");
    // `extra` follows the content path directly, so it must begin with a space. 600 frames are ten
    // seconds of simulated time.
    const std::string command = std::string(CRESTLINE_BINARY) +
                                " --headless --start-level --bot smart --frames 600 --seed " +
                                std::to_string(seed) + " --report " + report.string() +
                                " --data-dir " + (root / ("data-" + tag)).string() +
                                " --content-dir " + content.string() + extra + " > " +
                                (root / (tag + ".txt")).string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << (root / (tag + ".txt"));
    std::ifstream in(report);
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

TEST(ProgramRun, AGeneratedLevelSlotPlaysTheSameTrackForTheSameSeed) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-seed-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    const std::filesystem::path content = root / "content";
    std::filesystem::copy(CRESTLINE_DATA_DIR, content, std::filesystem::copy_options::recursive);
    // The first slot of the level list empty: a new player's first level is generated.
    const std::filesystem::path levels = content / "levels.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(levels));
    // A null entry marks the slot as having no authored level. Index 0 is the one a new player
    // reaches first, and each run starts with a fresh save.
    j["shortLevels"][0] = nullptr;
    std::ofstream(levels) << j.dump(2);

    // Two runs share seed 17 and the third uses 18. The first pair shows that a track can be
    // repeated, the third that the seed really has an effect.
    const nlohmann::json a = RunGenerated(root, content, 17, "a");
    const nlohmann::json b = RunGenerated(root, content, 17, "b");
    const nlohmann::json c = RunGenerated(root, content, 18, "c");
    // Stops here if the report has no digest, since the comparisons below read that member. The
    // dump shows what the report held instead.
    ASSERT_TRUE(a.contains("trackDigest")) << a.dump();
    EXPECT_EQ(a["levelName"], "RandomLevel");
    EXPECT_GT(a["trackPatterns"].get<int>(), 0) << "the generated track has no obstacle pattern";
    EXPECT_GT(a["trackKeys"].get<int>(), 10);
    // The digest stands in for the whole track, so two runs can be compared without storing their
    // curves.
    EXPECT_EQ(a["trackDigest"], b["trackDigest"]) << "the same seed gave another track";
    EXPECT_EQ(a["trackKeys"], b["trackKeys"]);
    EXPECT_NE(a["trackDigest"], c["trackDigest"]) << "another seed gave the same track";
    std::filesystem::remove_all(root);
}

TEST(ProgramRun, TheGeneratedLevelAskedForByNameGetsItsRandomTrack) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-named-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // Nothing is changed in the content, so the shipped folder is used directly. The level is
    // chosen by name and not through an empty slot.
    const nlohmann::json a =
        RunGenerated(root, CRESTLINE_DATA_DIR, 17, "a", " --level RandomLevel");
    const nlohmann::json b =
        RunGenerated(root, CRESTLINE_DATA_DIR, 17, "b", " --level RandomLevel");
    ASSERT_TRUE(a.contains("trackDigest")) << a.dump();
    EXPECT_EQ(a["levelName"], "RandomLevel");
    // Guards the path by name: the level must be given a generated track there too, not just when
    // a slot of the level list leads to it.
    EXPECT_GT(a["trackPatterns"].get<int>(), 0)
        << "the named generated level kept its empty ground";
    EXPECT_GT(a["trackKeys"].get<int>(), 10);
    EXPECT_EQ(a["trackDigest"], b["trackDigest"]);
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

TEST(ProgramRun, AnObstaclePieceWithAnUnknownTemplateStopsStartUpNamingTheEntry) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-badpiece-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    const std::filesystem::path content = root / "content";
    std::filesystem::copy(CRESTLINE_DATA_DIR, content, std::filesystem::copy_options::recursive);
    const std::filesystem::path obstacles = content / "obstacles.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(obstacles));
    // Changes the first object of the second piece, counting from zero. The same indices appear in
    // the expected path, /1/objectsDatas/0/prefab, so the two must be changed together.
    j[1]["objectsDatas"][0]["prefab"] = "Obstacle_Nowhere";
    std::ofstream(obstacles) << j.dump(1);

    const std::filesystem::path log = root / "log.txt";
    const std::string command = std::string(CRESTLINE_BINARY) +
                                " --headless --frames 10 --data-dir " + (root / "data").string() +
                                " --content-dir " + content.string() + " > " + log.string() +
                                " 2>&1";
    // The run neither starts a level nor asks for the changed piece, so the failure has to come
    // from checking the whole obstacle list at start-up.
    EXPECT_NE(std::system(command.c_str()), 0) << "start-up went on with a piece nothing can build";
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    // The text is matched word for word, including the unknown name in quotes, so a new wording in
    // the loader needs the same change here.
    EXPECT_NE(
        text.str().find("obstacles.json: /1/objectsDatas/0/prefab: expected the name of an element "
                        "template (no template is named \"Obstacle_Nowhere\")"),
        std::string::npos)
        << text.str();
    std::filesystem::remove_all(root);
}

}  // namespace
