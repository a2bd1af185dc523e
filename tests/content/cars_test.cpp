// Every car of the catalogue drives every authored classic level to the
// finish under the smart bot, and its top upgrade level is felt on the
// road: levels 5 and 9 are finished clearly faster at the top level than at
// level 0 (medians of three seeds). Every level starts from a fresh physics world, so each run is
// the same whatever the session played before it. One game session per car
// (the cars run in parallel as separate tests).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../scenario/play_session.h"
#include "engine/core/random.h"
#include "level/level_template_info.h"

namespace {

constexpr double kLimitSeconds = 120.0;
/// The least share of a level's time the top upgrade level saves.
constexpr double kFeltGain = 0.02;

std::vector<std::string> ClassicLevelNames() {
    const game::GameAssets& assets = game::Authored().assets;
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto* list : {&assets.shortLevels, &assets.LongLevels})
        for (const game::NamedTemplate& t : *list)
            if (!t.empty() && seen.insert(t.name()).second) names.push_back(t.name());
    return names;
}

class CarOnEveryLevel : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{false, "smart", ""});
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
        const int car = GetParam();
        ASSERT_LT(car, static_cast<int>(
                           game::Authored().assets.unlockableRealistCarScriptableArray.size()));
        session->datas()->UnlockContent(game::UnlockableContentType::CAR, car);
        session->datas()->SetSelectedCar(car);
    }
    void SetLevel(int level) {
        std::vector<int32_t> levels = session->datas()->carLevels();
        levels.resize(game::Authored().assets.unlockableRealistCarScriptableArray.size(), 0);
        levels[static_cast<size_t>(GetParam())] = level;
        session->datas()->SetCarLevels(levels);
    }
    /// Loads `level` (with the random source seeded by `seed` when given),
    /// lets the bot drive it; the seconds it took, or −1.
    double Play(const std::string& level, std::optional<uint64_t> seed = std::nullopt) {
        game::GameManager* gm = session->gm();
        if (seed) eng::Random::Seed(*seed);
        const eng::Handle<game::Level> before(session->level());
        gm->LoadLevel(game::NamedTemplate(level), game::kTemplateLevelIndex);
        EXPECT_TRUE(session->RunUntil([&] { return !before && session->car(); }, 2.0));
        if (!session->car()) return -1.0;
        gm->StartLevel();
        const double started = eng::Time::timeAsDouble();
        int won = -1;
        eng::ScopedConnection end =
            game::GameManager::OnLevelEnd.Add([&](bool w) { won = w ? 1 : 0; });
        session->RunUntil([&] { return won >= 0; }, kLimitSeconds);
        return won == 1 ? eng::Time::timeAsDouble() - started : -1.0;
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_P(CarOnEveryLevel, TheSmartBotWinsEveryClassicLevelAndTheTopLevelIsFaster) {
    const std::vector<std::string> levels = ClassicLevelNames();
    ASSERT_GE(levels.size(), 9u);
    // The levels on which the upgrades must be felt: one with a cave, a
    // water crossing and a long climb, and a long one.
    const std::vector<std::string> felt = {"Level_05", "Level_09"};
    SetLevel(0);
    for (const std::string& name : levels) {
        const double seconds = Play(name);
        EXPECT_GE(seconds, 0.0) << name << " was not won; the car stopped at x "
                                << (session->car() ? session->car()->transform()->position().x
                                                   : -1.f);
    }
    // The levels' random parts (rock falls, decor) make each run a little
    // different: the upgrades are judged on the median of three seeds.
    const uint64_t seeds[] = {11, 12, 13};
    auto median = [&](const std::string& name) {
        std::vector<double> times;
        for (uint64_t seed : seeds) times.push_back(Play(name, seed));
        std::sort(times.begin(), times.end());
        return times[1];
    };
    std::map<std::string, double> felt0;
    for (const std::string& name : felt) felt0[name] = median(name);
    SetLevel(game::ApplicationManager::config()->game.carUpgradeCount);
    for (const std::string& name : felt) {
        ASSERT_GT(felt0[name], 0.0) << name << " was lost on two seeds of three at level 0";
        const double top = median(name);
        ASSERT_GT(top, 0.0) << name << " was lost on two seeds of three at the top level";
        // Clearly faster: a few percent, not a fraction of a second.
        EXPECT_LT(top, felt0[name] * (1.0 - kFeltGain)) << name << ": the upgrades are not felt";
        std::printf("car %d: %s in %.2f s at level 0, %.2f s at the top level (%.1f%% faster; "
                    "medians of three seeds)\n",
                    GetParam(), name.c_str(), felt0[name], top,
                    100.0 * (felt0[name] - top) / felt0[name]);
    }
}

/// The number of cars of the shipped catalogue (read before the tests run).
int CatalogueCarCount() {
    std::ifstream in(std::string(CRESTLINE_DATA_DIR) + "/catalogue.json");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    return doc.is_object() && doc.contains("cars") && doc["cars"].is_array()
               ? static_cast<int>(doc["cars"].size())
               : 0;
}

INSTANTIATE_TEST_SUITE_P(AllCars, CarOnEveryLevel, ::testing::Range(0, CatalogueCarCount()));

}  // namespace
