// The tournament's rules apart from the screens: the opponent draw and the
// reroll, the coins of a conquest, the cooldown against a clock that jumps,
// the map outlines' checks, and the shipped nations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "app/authored_content.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "content/content.h"
#include "engine/platform/clock.h"
#include "opponents/tournament_rules.h"
#include "opponents/world_map.h"

namespace {

using namespace game::tournament;

/// Every index the draw can give, by trying each random outcome.
std::set<int> Reachable(const DrawState& s, int (*draw)(const DrawState&, const RandomIndex&)) {
    std::set<int> out;
    // Each k stands for one fixed random outcome, so all picks are tried as long as there are no
    // more than 64 candidates. The max keeps the remainder from dividing by zero if the draw asks
    // with none.
    for (int k = 0; k < 64; ++k) out.insert(draw(s, [k](int n) { return k % std::max(n, 1); }));
    return out;
}

// Gives the draw the exact signature that Reachable takes as a function pointer.
int Draw(const DrawState& s, const RandomIndex& r) {
    return DrawOpponent(s, r);
}
int Reroll(const DrawState& s, const RandomIndex& r) {
    return RerollOpponent(s, r);
}

TEST(TournamentDraw, NeverTheHomeNationNorTheCurrentOneAndUnconqueredFirst) {
    struct Case {
        const char* what;
        // In order: the number of nations, the home nation, the current opponent and the conquered
        // nations, with -1 for no home or no opponent.
        DrawState state;
        std::set<int> expected;
    };
    // For {5, 0, -1, {1, 3}} the home nation 0 goes and the conquered 1 and 3 wait, which leaves 2
    // and 4. For {3, 1, 2, {0, 1, 2}} nobody is unconquered, so the conquered ones come back, and
    // without home 1 and current 2 only 0 is left. A result of -1 means that there is no opponent
    // at all.
    const Case cases[] = {
        {"first visit, no home nation", {4, -1, -1, {}}, {0, 1, 2, 3}},
        {"the home nation is never drawn", {4, 2, -1, {}}, {0, 1, 3}},
        {"conquered nations wait while others remain", {5, 0, -1, {1, 3}}, {2, 4}},
        {"the current opponent is not drawn again", {4, 0, 1, {}}, {2, 3}},
        {"all others conquered: they all come back", {4, 0, -1, {1, 2, 3}}, {1, 2, 3}},
        {"all conquered, home among them", {3, 1, 2, {0, 1, 2}}, {0}},
        {"only the home nation and the current one: the current stays", {2, 0, 1, {}}, {1}},
        {"a single nation that is home: nothing to draw", {1, 0, -1, {}}, {-1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Reachable(c.state, Draw), c.expected) << c.what;
}

TEST(TournamentDraw, TheDrawIsUniformOverItsCandidates) {
    // Home 0 and the conquered 5 drop out, which leaves nations 1 to 4. With four candidates k % n
    // goes round evenly, so 400 draws give each of them exactly 100.
    const DrawState s{6, 0, -1, {5}};
    std::map<int, int> seen;
    for (int k = 0; k < 400; ++k) ++seen[DrawOpponent(s, [k](int n) { return k % n; })];
    // Needed beside the loop, which sees only the nations that were drawn and would miss one that
    // never came up.
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [nation, count] : seen) EXPECT_EQ(count, 100) << nation;
}

TEST(TournamentDraw, TheRerollListsUnconqueredNationsTwice) {
    // Three nations, one conquered, no home and no opponent: five entries.
    EXPECT_EQ(RerollList({3, -1, -1, {1}}), (std::vector<int>{0, 0, 1, 2, 2}));
    // The home nation and the current opponent are left out.
    EXPECT_EQ(RerollList({4, 3, 0, {2}}), (std::vector<int>{1, 1, 2}));
    // The list 1, 1, 2 makes nation 1 twice as likely as nation 2. Unlike in the first draw, a
    // conquered nation can come up here while unconquered ones remain; the set shows what can be
    // reached, not how often.
    EXPECT_EQ(Reachable({4, 3, 0, {2}}, Reroll), (std::set<int>{1, 2}));
    // Nothing else to reroll to: the opponent stays.
    EXPECT_EQ(Reachable({2, 1, 0, {}}, Reroll), (std::set<int>{0}));
}

TEST(TournamentReward, ConquestsPayMoreEachTimeAndAConqueredNationPaysTheDoneReward) {
    game::GameConfig config;  // 550 + 200 per conquest, 500 again
    EXPECT_EQ(CoinReward(config, {}, 3), 550);
    // Two conquests so far: 550 + 2 * 200 = 950.
    EXPECT_EQ(CoinReward(config, {0, 1}, 3), 950);
    // Nation 3 is already among the conquered, so the fixed 500 applies and the number of
    // conquests no longer counts.
    EXPECT_EQ(CoinReward(config, {0, 1, 3}, 3), 500);
    EXPECT_EQ(CoinReward(config, {0, 1, 2}, 2), 500) << "every nation conquered";
}

TEST(TournamentCooldown, CountsDownAgainstTheClockAndNeverGrowsPastItsLength) {
    // Eight hours in seconds.
    constexpr uint32_t kLength = 28800;
    constexpr uint32_t kWin = 1'800'000'000;  // a win at some moment
    struct Case {
        const char* what;
        uint32_t now;
        uint32_t left;
    };
    // The end is stored as kWin + kLength. With the clock a day back the plain difference would be
    // 86400 + 28800 = 115200 seconds, and it is cut to the length of 28800. Past the end the
    // unsigned difference would wrap round to a huge number, so that case has to give 0.
    const Case cases[] = {
        {"one second after the win", kWin + 1, kLength - 1},
        {"at the win", kWin, kLength},
        {"one second before the end", kWin + kLength - 1, 1},
        {"at the end", kWin + kLength, 0},
        {"long after", kWin + 10 * kLength, 0},
        {"the clock set back a day", kWin - 86400, kLength},
        {"the clock set back to 1970", 0, kLength},
    };
    for (const Case& c : cases) {
        const uint32_t left = CooldownRemaining(kWin + kLength, c.now, kLength);
        EXPECT_EQ(left, c.left) << c.what;
    }
}

TEST(TournamentCooldown, ACooldownAcrossMidnightAndAClockSetBackInTheSave) {
    game::GameConfig config;
    game::GameAssets assets;
    game::GameDatas datas(config, assets);
    // A win at 20:00 UTC: the cooldown runs past midnight to 04:00.
    const uint32_t win = *eng::Clock::FromDateTime({2026, 12, 24, 20, 0, 0});
    // Despite its name the stored value is the moment the cooldown ends, not the time left.
    datas.SetTournamentCooldownRemainingTime(win + config.game.tournamentCooldown);
    const uint32_t midnight = *eng::Clock::FromDateTime({2026, 12, 25, 0, 0, 0});
    // 20:00 plus eight hours is 04:00, four hours after midnight.
    EXPECT_EQ(CooldownRemaining(datas, config, midnight), 4u * 3600u);
    EXPECT_EQ(CooldownRemaining(datas, config, midnight + 4u * 3600u), 0u);

    // The clock goes back two days: the cooldown is brought back to its
    // length from now, and stays so once the clock is right again.
    const uint32_t back = midnight - 2u * 86400u;
    EXPECT_EQ(CooldownRemaining(datas, config, back), config.game.tournamentCooldown);
    // This form of the call also writes to the save: once the time left exceeds the full length,
    // the stored end becomes the current time plus that length. Here the clock shows midnight two
    // days earlier, so the new end is 08:00 of that day.
    EXPECT_EQ(datas.tournamentCooldownRemainingTime(), back + config.game.tournamentCooldown);
    // Without the stored correction the old end at 04:00 would count again and four hours would be
    // left.
    EXPECT_EQ(CooldownRemaining(datas, config, midnight), 0u);

    // A skip by video stores 0: over at once.
    datas.SetTournamentCooldownRemainingTime(0);
    // An end of 0 lies before any later clock time, so it needs no special mark in the save.
    EXPECT_EQ(CooldownRemaining(datas, config, midnight), 0u);
}

// --- the map's outlines -------------------------------------------------------------------

TEST(WorldMapOutline, SimplePolygonsPassAndBrokenOnesAreNamed) {
    struct Case {
        const char* what;
        std::vector<eng::Vec2> outline;
        const char* problem;  // a part of the message, "" for none
    };
    // Outlines close by themselves, from the last point back to the first. The points of the bow
    // tie all differ, but two of its edges cross. In the last case the corner (5, 0) lies on the
    // edge from (0, 0) to (10, 0), and such a touch counts as a crossing.
    const Case cases[] = {
        {"a triangle", {{0, 0}, {10, 0}, {0, 10}}, ""},
        {"a concave outline", {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}}, ""},
        {"two points", {{0, 0}, {10, 0}}, "at least three points"},
        {"no point", {}, "at least three points"},
        {"a bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, "crosses itself"},
        {"a point twice", {{0, 0}, {10, 0}, {10, 10}, {10, 0}}, "same place"},
        {"all on a line", {{0, 0}, {5, 0}, {10, 0}}, "no area"},
        {"an edge touching a corner",
         {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}},
         "crosses itself"},
    };
    for (const Case& c : cases) {
        const std::string problem = game::OutlineProblem(c.outline);
        // The empty text is found in every string, so a case without a problem has to be compared
        // for equality.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    }
}

class WorldMapFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Their order gives the nations their numbers: Flag_A is nation 0 and Flag_B is nation 1,
        // the one named in the message about a missing territory.
        for (const char* flag : {"Flag_A", "Flag_B"}) {
            game::NationInfo n;
            n.flagSprite.name = flag;
            assets.listNationInfos.push_back(n);
        }
        // The process id keeps test processes that run at the same time from overwriting each
        // other's file.
        path = std::filesystem::temp_directory_path() /
               ("crestline-map-" + std::to_string(::getpid()) + ".json");
    }
    void TearDown() override { std::filesystem::remove(path); }
    // Returns the message, or an empty text when the map loads. The map is new on each call, so no
    // territory carries over from an earlier case.
    std::string Load(const std::string& text) {
        std::ofstream(path) << text;
        std::string error;
        game::WorldMap map;
        return game::LoadWorldMap(path, assets, map, error) ? "" : error;
    }
    game::GameAssets assets;
    std::filesystem::path path;
};

TEST_F(WorldMapFile, EveryProblemNamesTheFileAndThePlace) {
    const std::string a = R"({"flag": "Flag_A", "outline": [[0, 0], [10, 0], [0, 10]]})";
    const std::string b = R"({"flag": "Flag_B", "outline": [[20, 0], [30, 0], [20, 10]]})";
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // "" loads
    };
    // Several cases give only Flag_A a territory, so nation 1 lacks one as well, yet the message
    // has to name the fault inside the territory. In the latitude case the index 1 is the second
    // point, [10, 95], whose second number lies beyond 90 degrees.
    const Case cases[] = {
        {"both nations", "{\"territories\": [" + a + "," + b + "]}", ""},
        {"a nation without territory", "{\"territories\": [" + a + "]}",
         "/territories: the nation 1"},
        {"a flag no nation has", R"({"territories": [{"flag": "Flag_Z", "outline": []}]})",
         "/territories/0/flag: no nation"},
        {"a territory twice", "{\"territories\": [" + a + "," + a + "]}", "a second territory"},
        {"two points", R"({"territories": [{"flag": "Flag_A", "outline": [[0, 0], [1, 1]]}]})",
         "/territories/0/outline: an outline needs at least three points"},
        {"a crossing outline",
         R"({"territories": [{"flag": "Flag_A", "outline": [[0, 0], [10, 10], [10, 0], [0, 10]]}]})",
         "/territories/0/outline: the outline crosses itself"},
        {"a latitude off the globe",
         R"({"territories": [{"flag": "Flag_A", "outline": [[0, 0], [10, 95], [0, 10]]}]})",
         "/territories/0/outline/1: expected a longitude"},
        {"a label outside",
         R"({"territories": [{"flag": "Flag_A", "label": [50, 50], "outline": [[0, 0], [10, 0], [0, 10]]}]})",
         "/territories/0/label: the flag's place lies outside"},
        {"a broken land outline",
         "{\"land\": [[[0, 0], [1, 1]]], \"territories\": [" + a + "," + b + "]}",
         "/land/0: an outline needs"},
        {"not JSON", "{", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string error = Load(c.text);
        if (*c.expected == '\0') {
            EXPECT_EQ(error, "") << c.what;
            // A map that loads gives no message, so there is no file name to look for.
            continue;
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(path.filename().string()), std::string::npos)
            << c.what << ": " << error;
    }
}

}  // namespace

// --- the shipped nations ----------------------------------------------------------------------

namespace {

TEST(ShippedNations, TwelveOrMoreNationsEachWithItsOwnLevelItemTerritoryAndFraming) {
    // Has to come first, as the nations and their assets read below come from the content loaded
    // here.
    ASSERT_TRUE(game::LoadContent(CRESTLINE_DATA_DIR));
    const game::GameAssets& assets = game::Authored().assets;
    const auto& nations = assets.listNationInfos;
    ASSERT_GE(nations.size(), 12u);
    game::WorldMap map;
    std::string error;
    ASSERT_TRUE(game::LoadWorldMap(
        std::filesystem::path(CRESTLINE_DATA_DIR) / game::WorldMap::kFile, assets, map, error))
        << error;
    // Each set collects what earlier nations use; insert reports false for a value already
    // present, which exposes the second nation that uses it.
    std::set<std::string> levels, grounds, flags;
    std::set<const game::UnlockableContentScriptable*> items;
    for (size_t i = 0; i < nations.size(); ++i) {
        const game::NationInfo& n = nations[i];
        EXPECT_TRUE(levels.insert(n.level.name()).second)
            << n.name << ": a level another nation races";
        // Its own ground: no two nations' level files share a curve.
        std::string file = n.level.name().substr(n.level.name().find('_') + 1);
        // The file name is the part of the level's name after its first underscore, in lower case.
        // tolower is undefined for negative values, hence the cast to unsigned char.
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::ifstream in(std::filesystem::path(CRESTLINE_DATA_DIR) / "levels" /
                         ("tournament_" + file + ".json"));
        // Asserted before parsing, because parse throws on a stream that could not be opened.
        ASSERT_TRUE(in) << n.name << ": no level file for " << n.level.name();
        const nlohmann::json level = nlohmann::json::parse(in);
        // Compares the curves as text, so two grounds count as the same only if all their values
        // agree.
        EXPECT_TRUE(grounds.insert(level["spawner"]["curve"].dump()).second)
            << n.name << ": the same ground as another nation's level";
        ASSERT_NE(n.unlockableContent, nullptr) << n.name;
        // Compares addresses: two nations clash when they share the same item object, not when two
        // items merely look alike.
        EXPECT_TRUE(items.insert(n.unlockableContent.get()).second)
            << n.name << ": an item another nation pays";
        EXPECT_EQ(n.unlockableContent->contentType, game::UnlockableContentType::FLAG) << n.name;
        EXPECT_EQ(n.unlockableContent->claimType, game::ClaimType::Tournament) << n.name;
        EXPECT_TRUE(flags.insert(n.flagSprite.name).second) << n.name;
        // The framing puts the nation's flag at the middle of the map area.
        const game::MapTerritory* t = map.TerritoryOf(static_cast<int>(i));
        ASSERT_NE(t, nullptr) << n.name;
        // Where the flag's place ends up after zooming and shifting. With a label at (10, -4) and
        // a zoom of 2, an offset of (-20, 8) gives exactly (0, 0), so a change to the zoom or the
        // label needs a new offset too.
        const eng::Vec2 shown = n.zoomOffset + t->label * n.zoomLvl;
        EXPECT_LT(std::abs(shown.x) + std::abs(shown.y), 3.f) << n.name << " is framed off centre";
        EXPECT_GT(n.zoomLvl, 0.5f) << n.name;
    }
}

}  // namespace
