// The shipped content loads and gives every reader what it relies on; a
// malformed file names the file, the JSON pointer and what was expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/platform/data_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kShipped = CRESTLINE_DATA_DIR;

TEST(ShippedContent, LoadsAndSatisfiesTheReaders) {
    game::AuthoredContent content;
    const game::ContentLoadResult result = game::LoadContentInto(kShipped, content);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_TRUE(content.loaded);
    const game::GameSettings& settings = content.config.game;
    const game::GameAssets& assets = content.assets;

    EXPECT_GT(content.config.application.targetFrameRate, 0);
    EXPECT_GE(settings.upgradePricesArray.size(), static_cast<size_t>(settings.carUpgradeCount));

    ASSERT_EQ(assets.listEnviroRealist.size(), 7u);
    for (size_t i = 0; i < assets.listEnviroRealist.size(); ++i) {
        const game::Enviro& e = assets.listEnviroRealist[i];
        // The position in the list decides the environment, so entry i has to carry enum value i.
        // Swapping the first two sets, for instance, would already fail at i = 0.
        EXPECT_EQ(static_cast<size_t>(e.enviroType), i);
        EXPECT_GE(e.listMaterials.size(), 5u);
        EXPECT_GE(e.listTrees.size(), 1u);
        EXPECT_NE(content.audioLibrary.FindSfx(e.ambianceName), nullptr) << e.ambianceName;
    }
    EXPECT_GE(assets.listNationInfos.size(), 8u);
    EXPECT_EQ(assets.listNationToSelectSprites.size(), assets.listNationInfos.size());
    for (const game::NationInfo& n : assets.listNationInfos) {
        ASSERT_NE(n.unlockableContent, nullptr) << n.name;
        EXPECT_FALSE(n.level.empty()) << n.name;
    }
    EXPECT_GE(assets.obstacles.size(), 1u);
    for (const game::ObstacleSO& o : assets.obstacles) EXPECT_GE(o.curve.length(), 1);
    for (std::string_view name : game::kCodeSoundNames)
        EXPECT_NE(content.audioLibrary.FindSfx(name), nullptr) << name;

    // Casting the counter relies on the enum values running from 0 without gaps. Each item is
    // compared with the list it was found in, so a body filed among the wheels fails.
    for (int kind = 0; kind < game::kUnlockableContentTypeCount; ++kind) {
        const auto& items = assets.ItemsOf(static_cast<game::UnlockableContentType>(kind));
        ASSERT_FALSE(items.empty()) << "item 0 of every kind is owned from the start";
        for (const auto& item : items) EXPECT_EQ(static_cast<int>(item->contentType), kind);
    }
    EXPECT_EQ(assets.unlockableRealistCarScriptableArray.size(), 8u);
    for (const auto& car : assets.unlockableRealistCarScriptableArray) {
        ASSERT_EQ(car->carDatas.listCarStats.size(), 2u) << car->name;
        EXPECT_GE(car->carDatas.maxCarStats().listStats.size(),
                  car->carDatas.minCarStats().listStats.size());
    }
    for (const auto& body : assets.unlockableRealistBodyScriptableArray)
        EXPECT_NE(body->contentToLoadMat(), nullptr);
    EXPECT_FALSE(assets.levels(settings).empty());
    // Strictly greater, so that at least one short level remains after the onboarding levels are
    // skipped: a skip count of 3 needs 4 levels.
    EXPECT_GT(static_cast<int>(assets.shortLevels.size()), settings.onBoardingLevelToSkipCount);
    EXPECT_FALSE(assets.randomLevel.empty());

    const std::vector<std::string> templates = game::ReferencedTemplateNames(content);
    // std::binary_search needs sorted input, so this also depends on ReferencedTemplateNames
    // returning its names in ascending order; in an unsorted list a name that is present could be
    // missed.
    EXPECT_TRUE(std::binary_search(templates.begin(), templates.end(), "PlayerCar"));
    EXPECT_TRUE(std::binary_search(templates.begin(), templates.end(), "Obstacle_Bridge"));
}

// Every price and reward the game reads comes from the economy table.
TEST(ShippedContent, TheEconomyTableSetsEveryPriceAndReward) {
    // The table is parsed a second time, straight from disk, and compared with what the loader
    // stored. No price is written into the test, so rebalancing economy.json needs no change here.
    game::AuthoredContent content;
    ASSERT_TRUE(game::LoadContentInto(kShipped, content).ok);
    Json economy;
    {
        std::ifstream in(kShipped / "economy.json");
        economy = Json::parse(in);
    }
    const game::GameSettings& g = content.config.game;
    EXPECT_EQ(g.firstBuyPrice, economy["firstBuyPrice"].get<int>());
    EXPECT_EQ(g.classicBuyPrice, economy["classicBuyPrice"].get<int>());
    EXPECT_EQ(g.upgradePricesArray, economy["upgradePricesArray"].get<std::vector<int32_t>>());
    EXPECT_EQ(g.softGainByCollectible, economy["softGainByCollectible"].get<int>());
    EXPECT_EQ(g.softGainByMoneyRV, economy["softGainByMoneyRV"].get<uint64_t>());
    EXPECT_EQ(g.gemTournamentReward, economy["gemTournamentReward"].get<int>());
    EXPECT_EQ(g.gemTournamentRewardIncrease, economy["gemTournamentRewardIncrease"].get<int>());
    EXPECT_EQ(g.gemDoneTournamentReward, economy["gemDoneTournamentReward"].get<int>());
    EXPECT_EQ(g.rewardedCollectMultiplier, economy["rewardedCollectMultiplier"].get<int>());
    const auto& cars = content.assets.unlockableRealistCarScriptableArray;
    // Equal sizes together with the lookup below tie rows and cars one to one, given that the
    // loader refuses a second price for the same model.
    ASSERT_EQ(economy["cars"].size(), cars.size());
    for (const Json& row : economy["cars"]) {
        // Rows name a car by its model template, such as Car_Truck, and not by the item's name.
        // std::get throws when contentToLoad holds something other than a NamedTemplate, which
        // fails the test.
        const auto car = std::find_if(cars.begin(), cars.end(), [&](const auto& item) {
            return std::get<game::NamedTemplate>(item->contentToLoad).name() == row["car"];
        });
        ASSERT_NE(car, cars.end()) << row["car"];
        EXPECT_EQ((*car)->carPrice, row["carPrice"].get<int>()) << row["car"];
    }
}

// Each car drives on a build of its own: no two share wheelbase and tire size.
TEST(ShippedContent, EveryCarHasABuildOfItsOwn) {
    game::AuthoredContent content;
    ASSERT_TRUE(game::LoadContentInto(kShipped, content).ok);
    // Wheelbase and front tire radius identify a build. Floats are compared exactly, so (2.5, 0.5)
    // and (2.5, 0.6) are two builds, while a repeated pair makes emplace return false in its
    // second member.
    std::set<std::pair<float, float>> builds;
    for (const auto& car : content.assets.unlockableRealistCarScriptableArray) {
        const std::string model = std::get<game::NamedTemplate>(car->contentToLoad).name();
        const game::CarChassis* chassis = content.assets.FindCarChassis(model);
        ASSERT_NE(chassis, nullptr) << model;
        const float wheelbase = chassis->frontWheel.position.x - chassis->backWheel.position.x;
        EXPECT_TRUE(builds.emplace(wheelbase, chassis->frontWheel.radius).second) << model;
    }
}

/// A fresh save folder for one game start, removed at the end of the case.
class ShippedContentStart : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, hence a writable std::string. The data root has
        // to be set before the game starts, since its save is looked up below that folder.
        std::string pattern = (fs::temp_directory_path() / "crestline-content-XXXXXX").string();
        saves = ::mkdtemp(pattern.data());
        eng::DataFolder::SetRoot(saves);
    }
    void TearDown() override {
        // Redirected before the folder goes away, so a late save cannot bring it back: /dev/null
        // is not a directory and nothing can be created below it.
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
        fs::remove_all(saves);
    }
    /// Loads the shipped content and runs the first scene's first frames;
    /// false when the content does not load.
    bool StartGame(eng::Engine& engine) {
        // Content comes first because the scene started below uses it. The statics are reset
        // because both cases of this fixture may run in one process, and the scene is registered
        // before it is loaded by name. The caller creates the engine beforehand and keeps it alive
        // while inspecting the game.
        if (!game::LoadContent(kShipped)) return false;
        game::ApplicationManager::ResetStatics();
        game::RegisterInitScene();
        eng::SceneManager::LoadScene("InitScene");
        engine.RunFrames(5);
        return true;
    }
    fs::path saves;
};

TEST_F(ShippedContentStart, TheGameStartsWithIt) {
    eng::Engine engine;
    ASSERT_TRUE(StartGame(engine));
    EXPECT_TRUE(game::ApplicationManager::isInitialized());
    EXPECT_TRUE(game::ApplicationManager::utcInitialized());
    // The save folder is empty here, so the eight entries come from the catalogue: a new player
    // gets a level entry for each car.
    EXPECT_EQ(game::ApplicationManager::datas()->carLevels().size(), 8u);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 1.f / 90.f);
}

// A save written when the catalogue had six cars keeps its upgrades and
// owned cars, and gets a level entry for each car added since.
TEST_F(ShippedContentStart, ASaveFromBeforeTheNewCarsGrowsToTheCatalogue) {
    game::SavedDatas old;
    // Six entries, one per car of the smaller catalogue. Index 5, the last of them, is both owned
    // and selected, so the case shows that growing the list moves neither ownership nor selection.
    old.carLevels = {2, 1, 0, 0, 0, 1};
    old.unlockedCars = {0, 1, 5};
    old.selectedCar = 5;
    old.unlockedBodies = old.unlockedWheels = old.unlockedFlags = old.unlockedFxs = {0};
    // The temporary stream is flushed and closed at the end of this statement, so the save is
    // complete before StartGame, where the game loads it.
    std::ofstream(saves / "product.sav", std::ios::binary) << old.ToStream();
    eng::Engine engine;
    ASSERT_TRUE(StartGame(engine));
    const game::GameDatas* datas = game::ApplicationManager::datas();
    ASSERT_TRUE(datas && datas->isLoaded());
    const size_t cars = game::Authored().assets.unlockableRealistCarScriptableArray.size();
    // The old levels stay unchanged and added cars get 0. With eight cars, {2, 1, 0, 0, 0, 1}
    // becomes {2, 1, 0, 0, 0, 1, 0, 0}.
    std::vector<int32_t> grown = old.carLevels;
    grown.resize(cars, 0);
    EXPECT_EQ(datas->carLevels(), grown);
    EXPECT_EQ(datas->unlockedCars(), old.unlockedCars);
    EXPECT_EQ(datas->selectedCar(), 5);
}

// A copy of the shipped content that one case changes.
class MalformedContent : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "crestline-data-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        Reset();
    }
    void TearDown() override { fs::remove_all(root); }

    /// The folder holds an unchanged copy of the shipped content again.
    void Reset() {
        // Only the contents are removed, so `root` stays valid. Clearing is required, because
        // fs::copy without an overwrite option reports an error for a file that already exists.
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        fs::copy(kShipped, root, fs::copy_options::recursive);
    }

    // Parses one file of the copy, lets `change` modify or replace the document, and writes it
    // back. The inner block closes the input before the same file is opened for writing, which
    // truncates it. ordered_json keeps the members in file order across the rewrite.
    void Edit(const std::string& file, const std::function<void(Json&)>& change) {
        Json doc;
        {
            std::ifstream in(root / file);
            doc = Json::parse(in);
        }
        change(doc);
        std::ofstream(root / file) << doc.dump(2);
    }
    // Loads the copy, expecting a failure, and hands back the error text for the caller to
    // compare. EXPECT is used because gtest's ASSERT macros do not compile in a function that
    // returns a value.
    std::string Load() {
        game::AuthoredContent content;
        const game::ContentLoadResult result = game::LoadContentInto(root, content);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(content.loaded);
        return result.error;
    }
    std::string Label(const std::string& file) const {
        return (root / file).lexically_normal().string();
    }

    fs::path root;
};

TEST_F(MalformedContent, EachCaseNamesFilePointerAndExpectation) {
    struct Case {
        std::string file;
        std::function<void(Json&)> change;
        std::string message;  // after "<file>: "
    };
    // Pointers count from 0 and "/" stands for the whole document, so /cars/2 is the third car.
    // Messages are compared in full, and several repeat facts of the shipped data: "0 to 20"
    // follows from 21 FLAG items, and the cars[6] cases need that entry to be a Mission item.
    // Changing the shipped files can therefore require edits here.
    const std::vector<Case> cases = {
        {"catalogue.json", [](Json& j) { j["cars"][2]["carDatas"]["carTorque"] = "fast"; },
         "/cars/2/carDatas/carTorque: expected a number"},
        {"catalogue.json", [](Json& j) { j["cars"][0]["carDatas"].erase("maxSpeed"); },
         "/cars/0/carDatas: expected a member \"maxSpeed\""},
        {"catalogue.json", [](Json& j) { j["cars"][1]["carDatas"]["listCarStats"].erase(1); },
         "/cars/1/carDatas/listCarStats: expected 2 entries (the lowest and the highest upgrade "
         "level), found 1"},
        {"catalogue.json",
         [](Json& j) {
             // Pairs in nested braces build an object, here {"template": "Car_Buggy"}. Car items
             // use this form, which is why the message is about the kind of item and not about the
             // syntax.
             j["bodies"][0]["contentToLoad"] = {{"template", "Car_Buggy"}};
         },
         "/bodies/0/contentToLoad: expected {\"material\": name} (a body item paints a material)"},
        {"catalogue.json", [](Json& j) { j["fx"] = Json::array(); },
         "/fx: expected at least 1 entry, found 0"},
        {"catalogue.json", [](Json& j) { j["wheels"][1]["claimType"] = "Gift"; },
         "/wheels/1/claimType: expected one of Shop, RV, Tournament, Mission, VIP"},
        // Mission goals: every mission item has one, no other item does.
        {"catalogue.json", [](Json& j) { j["cars"][6].erase("mission"); },
         "/cars/6: expected a \"mission\" goal {\"stat\", \"count\"} for this Mission item "
         "(\"沙漠赛车\")"},
        {"catalogue.json", [](Json& j) { j["cars"][6]["mission"]["stat"] = "coins"; },
         "/cars/6/mission/stat: expected one of levelsWon, tournamentsWon, nationsConquered, "
         "rank, daysInARow"},
        {"catalogue.json", [](Json& j) { j["bodies"][14]["mission"]["count"] = 0; },
         "/bodies/14/mission/count: expected an integer from 1 to 1000000"},
        {"catalogue.json",
         [](Json& j) {
             // The goal itself is well formed, {"stat": "rank", "count": 5}; it is refused only
             // because this wheel's claimType is not Mission.
             j["wheels"][2]["mission"] = {{"stat", "rank"}, {"count", 5}};
         },
         "/wheels/2/mission: expected no \"mission\" here: only items of claimType Mission have "
         "a goal"},
        // Prices and rewards: one table, every car priced, none below 0, none set twice.
        {"economy.json", [](Json& j) { j["upgradePricesArray"] = {500}; },
         "/upgradePricesArray: expected at least 2 prices (one per step of carUpgradeCount), "
         "found 1"},
        {"economy.json", [](Json& j) { j["cars"][1]["carPrice"] = -2000; },
         "/cars/1/carPrice: expected a whole number of coins, 0 or more"},
        {"economy.json", [](Json& j) { j["upgradePricesArray"][1] = -1; },
         "/upgradePricesArray/1: expected a whole number of coins, 0 or more"},
        {"economy.json", [](Json& j) { j.erase("classicBuyPrice"); },
         "/: expected a member \"classicBuyPrice\""},
        {"economy.json", [](Json& j) { j["cars"].erase(3); },
         "/cars: expected a price for the car \"重型卡车\" (model \"Car_Truck\")"},
        {"economy.json", [](Json& j) { j["cars"][2]["car"] = "Car_Tank"; },
         "/cars/2/car: expected the model template of a car of catalogue.json (\"Car_Tank\" is "
         "none)"},
        {"economy.json", [](Json& j) { j["cars"][2]["car"] = "Car_Buggy"; },
         "/cars/2/car: expected one price per car (\"Car_Buggy\" has two)"},
        {"config.json", [](Json& j) { j["game"]["firstBuyPrice"] = 250; },
         "/game/firstBuyPrice: expected no \"firstBuyPrice\" here (prices and rewards are set in "
         "economy.json only)"},
        {"catalogue.json", [](Json& j) { j["cars"][1]["carPrice"] = 2000; },
         "/cars/1/carPrice: expected no \"carPrice\" here (prices and rewards are set in "
         "economy.json only)"},
        // Car builds.
        {"catalogue.json", [](Json& j) { j["carTemplates"][0]["model"] = "Car_Tank"; },
         "/carTemplates/0/model: expected the model template of a car of \"cars\" (\"Car_Tank\" is "
         "none)"},
        {"catalogue.json", [](Json& j) { j["carTemplates"][1]["model"] = "Car_Buggy"; },
         "/carTemplates/1: expected one build per car model (\"Car_Buggy\" has two)"},
        {"catalogue.json", [](Json& j) { j["carTemplates"][2]["frontWheel"]["radius"] = 0; },
         "/carTemplates/2/frontWheel/radius: expected a tread radius (m) between 0.2 and 1.2"},
        {"catalogue.json",
         [](Json& j) {
             // Plain numbers in braces build an array, [x, y]. One message covers a back wheel
             // ahead of the front one and two tires that are too close.
             j["carTemplates"][0]["backWheel"]["position"] = {0.5, -0.4};
         },
         "/carTemplates/0/backWheel: expected a back wheel behind the front one, the two tires "
         "apart"},
        {"catalogue.json", [](Json& j) { j["carTemplates"][3]["suspension"]["lower"] = 0.2; },
         "/carTemplates/3/suspension/lower: expected a droop (m, 0 or below) between -1 and 0"},
        {"config.json", [](Json& j) { j["application"]["targetFrameRate"] = 0; },
         "/application/targetFrameRate: expected a frame rate above 0"},
        {"config.json", [](Json& j) { j["game"]["tournamentCooldown"] = -5; },
         "/game/tournamentCooldown: expected a whole number of 0 or more"},
        {"config.json",
         [](Json& j) {
             // 9 lies within 0 to 31 and 40 does not, so the pointer ends in /1, the position of
             // the bad entry.
             j["game"]["groundLayerMask"] = {9, 40};
         },
         "/game/groundLayerMask/1: expected an integer from 0 to 31"},
        {"environments.json", [](Json& j) { j.erase(6); },
         "/: expected 7 environment sets, one per environment in the order Green, Beach, Snow, "
         "Lava, Mars, "
         "RockySea, Forest; found 6"},
        {"environments.json", [](Json& j) { std::swap(j[0], j[1]); },
         "/0/enviroType: expected \"Green\" (the list position decides the environment)"},
        {"environments.json", [](Json& j) { j[3]["listMaterials"].erase(0); },
         "/3/listMaterials: expected at least 5 entries, found 4"},
        {"environments.json", [](Json& j) { j[2]["ambianceName"] = "Ambience Snoww"; },
         "/2/ambianceName: expected the name of a sound of sounds/sounds.json; there is no "
         "\"Ambience Snoww\""},
        {"nations.json",
         [](Json& j) {
             while (j.size() > 7) j.erase(j.size() - 1);
         },
         "/: expected at least 8 entries, found 7"},
        {"nations.json", [](Json& j) { j[4]["unlockableContent"]["index"] = 99; },
         "/4/unlockableContent/index: expected the index of a FLAG item of catalogue.json (0 to "
         "20)"},
        {"obstacles.json", [](Json& j) { j = Json::array(); },
         "/: expected at least 1 entry, found 0"},
        {"obstacles.json", [](Json& j) { j[0]["curve"][2]["time"] = 1; },
         "/0/curve/2: expected keys in increasing time order"},
        {"obstacles.json", [](Json& j) { j[2]["curve"] = Json::array(); },
         "/2/curve: expected at least 1 entry, found 0"},
        {"sounds/sounds.json",
         [](Json& j) {
             // At most one entry matches, because sound names are unique. The bound is read again
             // after erase, so the loop stays within the shortened list.
             for (size_t i = 0; i < j.size(); ++i)
                 if (j[i]["name"] == "Level Won") j.erase(i);
         },
         "/: expected a sound named \"Level Won\" (the game plays it by that name)"},
        {"sounds/sounds.json", [](Json& j) { j[0]["file"] = "nowhere.wav"; },
         "/0/file: expected the name of a file in the sounds folder; nowhere.wav is not there"},
        {"levels.json", [](Json& j) { j["shortLevels"][0] = 3; },
         "/shortLevels/0: expected a template name or null"},
        {"config.json", [](Json& j) { j["randomGenerator"]["pointCount"] = 0; },
         "/randomGenerator/pointCount: expected an integer from 1 to 1048576"},
        {"config.json", [](Json& j) { j["game"]["carUpgradeCount"] = 0; },
         "/game/carUpgradeCount: expected an integer from 1 to 1000"},
        {"sounds/sounds.json", [](Json& j) { j[3]["name"] = j[1]["name"]; },
         "/3/name: expected a sound name used once (\"Pop up\" is already the name of /1)"},
    };
    // Each case starts from an unchanged copy, which keeps faults from adding up; otherwise an
    // earlier case's error could be reported in place of this one.
    for (const Case& c : cases) {
        Reset();
        Edit(c.file, c.change);
        EXPECT_EQ(Load(), Label(c.file) + ": " + c.message);
    }
}

// Numbers beyond the range of a double stop the parser itself; they are
// content errors at their pointer like any other bad value.
TEST_F(MalformedContent, NumbersBeyondADoubleNameTheirPointer) {
    // These cases replace raw text. Edit cannot produce them: parsed fractions are doubles, and
    // the JSON library writes an infinite one as null, so a literal such as 1e400 would not reach
    // the file.
    struct Case {
        std::string file, from, to, pointer;
    };
    // Each replacement leaves well-formed JSON. The zoomLvl case inserts 1e400 and hands the old
    // number to a new member "x"; the cameraOffset case puts 1 and 1e999 in front of the old
    // numbers, so the bad one is entry 1. Only the first match is replaced, which is why the
    // nation is /0.
    const std::vector<Case> cases = {
        {"config.json", "\"randomVariationScale\": 0.15", "\"randomVariationScale\": -5e433",
         "/game/randomVariationScale"},
        {"nations.json", "\"zoomLvl\": ", "\"zoomLvl\": 1e400, \"x\": ", "/0/zoomLvl"},
        {"config.json", "\"cameraOffset\": [", "\"cameraOffset\": [1, 1e999, ",
         "/game/cameraOffset/1"},
    };
    for (const Case& c : cases) {
        Reset();
        std::string text;
        {
            std::ifstream in(root / c.file);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const auto at = text.find(c.from);
        // Fails when the shipped text no longer has this exact spelling or spacing, so a case
        // cannot run on an unchanged file.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::ofstream(root / c.file) << text;
        const std::string error = Load();
        // rfind with position 0 can match only at the start, so a result of 0 means `error` begins
        // with this text. What follows is left open.
        EXPECT_EQ(error.rfind(Label(c.file) + ": " + c.pointer +
                                  ": expected a number within the range of a double",
                              0),
                  0u)
            << error;
    }
}

TEST_F(MalformedContent, UnknownMembersAreRefused) {
    Edit("catalogue.json", [](Json& j) { j["bodies"][1]["nmae"] = "typo"; });
    // Only the start is compared, so adding a known member after "name" does not break the case.
    EXPECT_EQ(
        Load().rfind(Label("catalogue.json") +
                         ": /bodies/1/nmae: expected no member \"nmae\" here (known members: name,",
                     0),
        0u);
}

TEST_F(MalformedContent, BrokenJsonAndMissingFiles) {
    { std::ofstream(root / "levels.json") << "{\"randomLevel\": \"RandomLevel\","; }
    // The object is cut off after its first member. The test checks that a byte offset is given,
    // but not its value.
    const std::string broken = Load();
    EXPECT_EQ(broken.rfind(Label("levels.json") + ": byte ", 0), 0u) << broken;
    EXPECT_NE(broken.find("expected valid JSON"), std::string::npos) << broken;

    // levels.json is still broken at this point, so the expected message also shows that a missing
    // config.json is reported ahead of it.
    fs::remove(root / "config.json");
    EXPECT_EQ(Load(), Label("config.json") +
                          ": expected a readable file (it is missing or cannot be opened)");
}

TEST_F(MalformedContent, LoadContentLogsTheErrorAndKeepsThePreviousContent) {
    Edit("nations.json", [](Json& j) { j[0]["zoomLvl"] = "near"; });
    // A marker in the content the whole process shares. It must survive the failed load, so
    // whatever was read before the error may not reach it.
    game::Authored().config.game.opponentsCount = 123;
    eng::LogCapture log;
    EXPECT_FALSE(game::LoadContent(root));
    // A count of 1 checks the wording and also that the error is logged once, not repeated by each
    // layer it passes through.
    EXPECT_EQ(log.Count(eng::LogLevel::Error,
                        "The game's content cannot be loaded: " + Label("nations.json") +
                            ": /0/zoomLvl: expected a number"),
              1);
    EXPECT_EQ(game::Authored().config.game.opponentsCount, 123);
}

}  // namespace
