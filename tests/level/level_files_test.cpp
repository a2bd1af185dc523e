// Reading the authored level files and the looks file: what a level needs is
// checked at start-up with a message naming the file and the field; the
// shipped files all read; the catalogue's level names must all have a file.
// Also the generated track's curve and the desktop level-event hook.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/game_assets.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_folder.h"
#include "level/environment_looks.h"
#include "level/generated_track.h"
#include "level/level_event_hook.h"
#include "level/level_file.h"
#include "level/level_templates.h"

namespace game {
namespace {

// Starts from JSON that reads without error, spoils one thing at a time and checks that the reader
// refuses it with a message naming the file and the place. GoodLevel is the baseline for level
// files: each call parses a new document, so one case's change cannot reach the next, and several
// cases depend on its exact numbers. The looks cases spoil copies of the shipped file instead.
// Tests that need files on disk write them to a temporary folder and delete it afterwards.
nlohmann::json GoodLevel() {
    return nlohmann::json::parse(R"({
      "name": "Test_Level", "levelType": "Classic", "enviroType": "Snow",
      "spawner": {"curve": [{"time": 0, "value": 0.1}, {"time": 0.5, "value": 0.4}, {"time": 1, "value": 0.2}],
                  "nbSubDiv": 100, "xOffset": 0, "yOffset": 0, "xScale": 200, "yScale": 10, "nbTrees": 5},
      "vehicleSpawner": [4, 3], "finishX": 190, "checkpoints": [100], "diamonds": [[50, 1.2]]
    })");
}

TEST(LevelFiles, AGoodFileGivesItsLevel) {
    const LevelFileResult read = ParseLevelFile(GoodLevel().dump(), "levels/test.json");
    // This has to be an ASSERT, because front() on an empty list is undefined behaviour.
    ASSERT_TRUE(read.ok) << read.error;
    const LevelFileDef& def = read.levels.front();
    EXPECT_EQ(def.name, "Test_Level");
    EXPECT_EQ(def.enviroType, EnviroType::Snow);
    EXPECT_EQ(def.spawner.curve.length(), 3);
    // Height is the curve value times yScale plus yOffset: 0.1 * 10 = 1 at the start. x = 100 is
    // half of xScale 200, so it lands on the key at time 0.5 and gives 0.4 * 10 = 4.
    EXPECT_FLOAT_EQ(def.GroundY(0.f), 1.f);
    EXPECT_FLOAT_EQ(def.GroundY(100.f), 4.f);
    // Keys without tangents follow their neighbours' slope; the ends stay flat.
    EXPECT_FLOAT_EQ(def.spawner.curve[1].outTangent, (0.2f - 0.1f) / 1.f);
    // The slope to the next key would be 0.3 / 0.5 = 0.6, so a 0 shows that an end key does not
    // take it.
    EXPECT_FLOAT_EQ(def.spawner.curve[0].outTangent, 0.f);
    EXPECT_EQ(def.checkpoints, std::vector<float>{100.f});
}

TEST(LevelFiles, BadLevelsAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    // The limits come from the baseline: the second key's time 0 ties with the first, so equal
    // times are refused too; a finish at 2 is behind the vehicle at 4, and one at 250 is past the
    // track length of 200. The misspelt member is added while finishX stays, so the refusal is for
    // the unknown key, not for a missing one.
    const std::vector<Case> cases = {
        {"a curve without keys",
         [](nlohmann::json& j) { j["spawner"]["curve"] = nlohmann::json::array(); },
         "levels/test.json: /spawner/curve: expected at least one key"},
        {"keys out of order", [](nlohmann::json& j) { j["spawner"]["curve"][1]["time"] = 0; },
         "/spawner/curve/1/time: expected keys in increasing time order"},
        {"a height above the ceiling",
         [](nlohmann::json& j) { j["spawner"]["curve"][1]["value"] = 1.4; },
         "/spawner/curve/1/value: expected a height within [-0.5, 1]"},
        {"one tangent only", [](nlohmann::json& j) { j["spawner"]["curve"][1]["inTangent"] = 0; },
         "/spawner/curve/1: expected both inTangent and outTangent"},
        {"too few subdivisions", [](nlohmann::json& j) { j["spawner"]["nbSubDiv"] = 5; },
         "/spawner/nbSubDiv"},
        {"no track length", [](nlohmann::json& j) { j["spawner"]["xScale"] = 0; },
         "/spawner/xScale: expected a track length"},
        {"a finish behind the start", [](nlohmann::json& j) { j["finishX"] = 2; },
         "/finishX: expected a finish x beyond"},
        {"a finish off the track", [](nlohmann::json& j) { j["finishX"] = 250; },
         "/finishX: expected a world x on the track"},
        {"a start under the ground",
         [](nlohmann::json& j) {
             // The curve leaves height 1 with a flat tangent, so at x = 4 the ground is still
             // about 1 and a y of 0 lies beneath it.
             j["vehicleSpawner"] = {4, 0};
         },
         "/vehicleSpawner"},
        {"a checkpoint off the track", [](nlohmann::json& j) { j["checkpoints"] = {-3}; },
         "/checkpoints/0"},
        {"an unknown environment", [](nlohmann::json& j) { j["enviroType"] = "Moon"; },
         "/enviroType: expected one of"},
        {"a misspelt member", [](nlohmann::json& j) { j["finsh"] = 1; }, "finsh"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = GoodLevel();
        c.change(j);
        const LevelFileResult read = ParseLevelFile(j.dump(), "levels/test.json");
        EXPECT_FALSE(read.ok) << c.what;
        // message is matched as a substring, which lets some cases give the whole sentence and
        // others just the pointer.
        EXPECT_NE(read.error.find(c.message), std::string::npos) << c.what << ": " << read.error;
        // rfind with position 0 can match only at the very start, so this checks that the error
        // begins with the file name.
        EXPECT_EQ(read.error.rfind("levels/test.json", 0), 0u) << c.what << ": " << read.error;
    }
}

class LevelFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Not const, because mkdtemp overwrites the X characters in this buffer with the name it
        // picked.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-levels-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root / kLevelFolder);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& file, const nlohmann::json& j) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a reader opens the file.
        std::ofstream(root / kLevelFolder / file) << j.dump();
    }
    std::filesystem::path root;
};

TEST_F(LevelFolder, EveryLevelTheCatalogueNamesNeedsAFile) {
    Write("a.json", GoodLevel());
    GameAssets assets;
    // Index 0 has its file and index 2 does not. The error must point at 2, so the unnamed
    // template at index 1 is passed over, not reported as missing.
    assets.shortLevels = {NamedTemplate("Test_Level"), NamedTemplate(),
                          NamedTemplate("Missing_Level")};
    const LevelContentResult result = LoadLevelTemplates(root, assets);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("levels.json: /shortLevels/2: expected a level defined by a file"),
              std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("Missing_Level"), std::string::npos) << result.error;
}

TEST_F(LevelFolder, TwoFilesMayNotDefineTheSameLevel) {
    Write("a.json", GoodLevel());
    Write("b.json", GoodLevel());
    const LevelFileResult result = ReadLevelFolder(root / kLevelFolder);
    EXPECT_FALSE(result.ok);
    // The blame falls on b.json, so a.json has to be read first. Directory iteration has no
    // guaranteed order, so this expectation needs the files taken in name order.
    EXPECT_NE(result.error.find("b.json: /name"), std::string::npos) << result.error;
}

TEST(ShippedContent, EveryLevelFileAndTheLooksRead) {
    const LevelFileResult levels =
        ReadLevelFolder(std::filesystem::path(CRESTLINE_DATA_DIR) / kLevelFolder);
    ASSERT_TRUE(levels.ok) << levels.error;
    EXPECT_GE(levels.levels.size(), 10u);
    const LooksLoadResult looks =
        ReadEnvironmentLooks(std::filesystem::path(CRESTLINE_DATA_DIR) / "environment_looks.json");
    ASSERT_TRUE(looks.ok) << looks.error;
    // One look per environment type: adding a type without a look in the shipped file fails here.
    EXPECT_EQ(looks.looks.looks.size(), static_cast<size_t>(kEnviroTypeCount));
    for (const auto& [type, look] : looks.looks.looks)
        EXPECT_EQ(look.terrain.size(), 5u) << ToString(type);
}

TEST_F(LevelFolder, ABackgroundThatCannotBeBuiltIsRefusedAtItsEntry) {
    std::ifstream in(std::filesystem::path(CRESTLINE_DATA_DIR) / "environment_looks.json");
    const nlohmann::json shipped = nlohmann::json::parse(in);
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* pointer;
    };
    const Case cases[] = {
        {"one layer",
         [](nlohmann::json& bg) {
             // Erasing index 1 moves the next layer down into its place, so the second call
             // removes what was index 2. Of three layers just the first is left; the four-layer
             // case likewise counts on three to begin with.
             bg["layers"].erase(1);
             bg["layers"].erase(1);
         },
         "/Snow/background/layers"},
        {"four layers", [](nlohmann::json& bg) { bg["layers"].push_back(bg["layers"][0]); },
         "/Snow/background/layers"},
        {"an unknown shape", [](nlohmann::json& bg) { bg["layers"][1]["shape"] = "castles"; },
         "/Snow/background/layers/1/shape"},
        {"a factor past 1", [](nlohmann::json& bg) { bg["layers"][0]["speed"] = 1.5; },
         "/Snow/background/layers/0/speed"},
        {"a bad colour", [](nlohmann::json& bg) { bg["layers"][2]["haze"] = "teal"; },
         "/Snow/background/layers/2/haze"},
        {"too many flakes", [](nlohmann::json& bg) { bg["drift"]["count"] = 5000; },
         "/Snow/background/drift/count"},
        {"an unknown member", [](nlohmann::json& bg) { bg["rainbow"] = true; }, "/Snow/background"},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure in this pass of the loop.
        SCOPED_TRACE(c.name);
        nlohmann::json looks = shipped;
        // Only Snow's background is touched, so the rest of the file stays as shipped and cannot
        // be the cause of the refusal.
        c.change(looks["Snow"]["background"]);
        // Opening for output truncates the file, so each case replaces the one before it.
        std::ofstream(root / "looks.json") << looks.dump();
        const LooksLoadResult read = ReadEnvironmentLooks(root / "looks.json");
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find("looks.json"), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.pointer), std::string::npos) << read.error;
    }
}

TEST(LevelEventHook, TheDesktopHookWritesOneAnalyticsEventPerReport) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crestline-hook-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    // Set before Initialize, so that the events land in the temporary folder this test reads from.
    eng::DataFolder::SetRoot(folder);
    eng::Analytics::Initialize();
    // Null selects the default hook, which the calls below then use.
    SetLevelEventHook(nullptr);
    LevelEventHook().LevelEnterStat(3);
    LevelEventHook().LevelSueccessStat(3);
    LevelEventHook().LevelFailStat(4);
    // Shut down before reading, so that the events are complete in the file.
    eng::Analytics::Shutdown();
    std::ifstream in(folder / eng::Analytics::kFileName);
    std::vector<std::pair<std::string, std::string>> events;
    // The file holds one JSON object per line, so each line is parsed by itself.
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        events.emplace_back(j["event"], j["level"]);
    }
    // Comparing the whole list also fixes the order and rules out extra events. A success is
    // written as levelFinish, and level 3 becomes the string L_3.
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{
                          {"levelEnter", "L_3"}, {"levelFinish", "L_3"}, {"levelFail", "L_4"}}));
    std::filesystem::remove_all(folder);
    // The root is static and would still name the deleted folder. Nothing can be created beneath
    // /dev/null, so later tests cannot write files by accident.
    eng::DataFolder::SetRoot("/dev/null/no-data-folder");
}

}  // namespace
}  // namespace game
