// Every authored level, and the generated levels of a hundred seeds, is won by
// the smart driving bot within 120 simulated seconds, headless with real
// physics. One game session per test plays its levels in turn, as a player
// replaying levels would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../scenario/play_session.h"
#include "engine/core/random.h"
#include "level/driving_bot.h"
#include "level/level_template_info.h"
#include "terrain/enviro_spawner.h"

namespace {

using game::GameState;

constexpr double kLimitSeconds = 120.0;

/// Every level template the catalogue names, each once, in catalogue order.
std::vector<std::string> AuthoredLevelNames() {
    const game::GameAssets& assets = game::Authored().assets;
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](const game::NamedTemplate& t) {
        if (!t.empty() && seen.insert(t.name()).second) names.push_back(t.name());
    };
    for (const auto* list : {&assets.shortLevels, &assets.LongLevels, &assets.captureLevels})
        for (const game::NamedTemplate& t : *list) add(t);
    for (const game::NationInfo& nation : assets.listNationInfos) add(nation.level);
    return names;
}

class AuthoredLevels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        session = new test::PlaySession({false, "smart", ""});
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    /// Loads `level`, starts it and lets the bot drive; the seconds it took, or −1.
    static double Play(const game::NamedTemplate& level, int index, bool generated = false) {
        game::GameManager* gm = session->gm();
        const eng::Handle<game::Level> before(session->level());
        if (generated)
            gm->LoadLevel(index);
        else
            gm->LoadLevel(level, index);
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

    static inline test::PlaySession* session = nullptr;
};

TEST_F(AuthoredLevels, EveryAuthoredLevelIsWonByTheSmartBot) {
    const std::vector<std::string> names = AuthoredLevelNames();
    ASSERT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        const double seconds = Play(game::NamedTemplate(name), game::kTemplateLevelIndex);
        EXPECT_GE(seconds, 0.0) << name << " was not won within " << kLimitSeconds
                                << " s; the car stopped at x "
                                << (session->car() ? session->car()->transform()->position().x
                                                   : -1.f);
        std::printf("%-16s won in %5.1f s\n", name.c_str(), seconds);
    }
}

/// The obstacle piece that stands last before world x `x` on the live level's generated track.
std::string PieceBefore(game::Level* level, float x) {
    std::string name = "none";
    if (game::EnviroSpawner* spawner = level ? level->enviroSpawner() : nullptr)
        for (const auto& p : spawner->placements())
            if (p.position.x <= x && p.name != "Diamond")
                name = p.name + " at x " + std::to_string(p.position.x);
    if (game::EnviroSpawner* spawner = level ? level->enviroSpawner() : nullptr) {
        name += "; patterns used:";
        const auto& pool = game::Authored().assets.obstacles;
        for (const game::ObstacleSO* used : spawner->usedPatterns())
            name += " " + std::to_string(used - pool.data());
    }
    return name;
}

// The hundred generated tracks of seeds 1 to 100 are played in ten shards of
// ten seeds, each shard a test of its own, so that the test runner plays them
// side by side and no single test runs for minutes. A shard plays as the
// single run of all hundred did: seed N on the short list's empty slot after
// N − 1 wins, so each track meets the environment it met there.
constexpr int kGeneratedSeeds = 100;
constexpr int kGeneratedShards = 10;

class GeneratedTracks : public AuthoredLevels, public ::testing::WithParamInterface<int> {};

TEST_P(GeneratedTracks, TheSmartBotWinsEveryGeneratedTrackOfItsShard) {
    // The short list's empty slot builds a generated track.
    const auto& levels = game::Authored().assets.shortLevels;
    int slot = -1;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].empty()) slot = static_cast<int>(i);
    ASSERT_GE(slot, 0) << "the short level list has no empty slot";
    const int perShard = kGeneratedSeeds / kGeneratedShards;
    const uint64_t first = static_cast<uint64_t>(GetParam() * perShard + 1);
    const uint64_t last = first + static_cast<uint64_t>(perShard) - 1;
    session->datas()->SetTotalLevelDoneCount(static_cast<int32_t>(first - 1));
    int won = 0;
    double slowest = 0.0, total = 0.0;
    uint64_t slowestSeed = 0;
    for (uint64_t seed = first; seed <= last; ++seed) {
        eng::Random::Seed(seed);
        const double seconds = Play({}, slot, true);
        EXPECT_EQ(session->gm()->CurrentLevelIndex(), slot);
        if (seconds < 0.0) {
            const game::CarController* car = session->car();
            const float x = car ? car->transform()->position().x : -1.f;
            ADD_FAILURE() << "the generated level of seed " << seed << " was not won within "
                          << kLimitSeconds << " s (replay: --seed " << seed
                          << " on an empty level slot); the car stopped at x " << x << ", after "
                          << PieceBefore(session->level(), x);
            continue;
        }
        ++won;
        total += seconds;
        if (seconds > slowest) {
            slowest = seconds;
            slowestSeed = seed;
        }
    }
    std::printf(
        "generated tracks of seeds %llu to %llu: %d of %d won, %.1f s on average, slowest %.1f s "
        "(seed %llu)\n",
        static_cast<unsigned long long>(first), static_cast<unsigned long long>(last), won,
        perShard, won ? total / won : 0.0, slowest, static_cast<unsigned long long>(slowestSeed));
}

INSTANTIATE_TEST_SUITE_P(TheHundredSeeds, GeneratedTracks, ::testing::Range(0, kGeneratedShards),
                         [](const ::testing::TestParamInfo<int>& shard) {
                             const int perShard = kGeneratedSeeds / kGeneratedShards;
                             return "Seeds" + std::to_string(shard.param * perShard + 1) + "To" +
                                    std::to_string((shard.param + 1) * perShard);
                         });

/// The classic list as a new player meets it, played by both bots: holding
/// alone wins the first levels; from level 5 on, at least half of the levels
/// are lost by holding alone and won by lifting in the air (the smart bot).
TEST_F(AuthoredLevels, TheFirstLevelsAreWonByHoldingAndEveryLevelByTheSmartBotInAGoodTime) {
    const auto& list = game::Authored().assets.shortLevels;
    game::DrivingBot* bot = eng::SceneManager::FindObjectOfType<game::DrivingBot>();
    ASSERT_NE(bot, nullptr);
    struct Row {
        std::string name;
        double hold, smart;
    };
    std::vector<Row> rows;
    // Level i plays on seed base + i; another base (CRESTLINE_SEED_BASE) shows
    // that the curve does not hang on one seed.
    const char* baseText = std::getenv("CRESTLINE_SEED_BASE");
    const uint64_t seedBase = baseText ? std::strtoull(baseText, nullptr, 10) : 1000;
    for (size_t i = 0; i < list.size(); ++i) {
        Row row{list[i].empty() ? "(generated)" : list[i].name(), -1.0, -1.0};
        for (game::BotMode mode : {game::BotMode::Hold, game::BotMode::Smart}) {
            bot->mode = mode;
            eng::Random::Seed(seedBase + i);
            const double seconds = list[i].empty() ? Play({}, static_cast<int>(i), true)
                                                   : Play(list[i], static_cast<int>(i));
            (mode == game::BotMode::Hold ? row.hold : row.smart) = seconds;
        }
        rows.push_back(row);
    }
    bot->mode = game::BotMode::Smart;
    std::printf("seed base %llu\nlevel  name           hold      smart\n",
                static_cast<unsigned long long>(seedBase));
    int laterLevels = 0, skillLevels = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        auto cell = [](double s) {
            return s < 0.0 ? std::string("lost")
                           : eng::Str("won ", static_cast<int>(s + 0.5), " s");
        };
        std::printf("%5zu  %-13s  %-8s  %-8s\n", i + 1, r.name.c_str(), cell(r.hold).c_str(),
                    cell(r.smart).c_str());
        EXPECT_GE(r.smart, 0.0) << r.name << " is not won by the smart bot";
        EXPECT_LE(r.smart, 60.0) << r.name << ": a good run takes more than a minute";
        EXPECT_GE(r.smart, 15.0) << r.name << ": a good run takes less than 15 s";
        if (i < 3)
            EXPECT_GE(r.hold, 0.0)
                << r.name << " (level " << i + 1 << ") is not won by holding alone";
        if (i >= 4) {
            ++laterLevels;
            if (r.hold < 0.0 && r.smart >= 0.0) ++skillLevels;
        }
    }
    std::printf(
        "from level 5 on, %d of %d levels are lost by holding alone and won by the smart bot\n",
        skillLevels, laterLevels);
    // Skill matters later on: a car that keeps tilting in the air lands on its
    // back where it cannot roll free.
    EXPECT_GE(2 * skillLevels, laterLevels)
        << "from level 5 on, fewer than half of the levels need more than holding the finger down";
}

}  // namespace
