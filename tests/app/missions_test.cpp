// Missions: a goal's progress over the saved stats, the check that unlocks
// mission items once, and the announcement queue kept beside the save.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_datas.h"
#include "app/missions.h"
#include "test_support.h"

namespace {

using game::ClaimType;
using game::MissionGoal;
using game::MissionStat;
using Type = game::UnlockableContentType;

// Fills one saved record by hand and asks ProgressOf about a table of goals, so each stat is
// checked against a known field without a store or files. The value reported never passes the
// goal's count, and met turns true once the count is reached.
TEST(MissionProgress, EachStatIsReadFromItsSavedFieldAndHeldAtTheCount) {
    game::SavedDatas record;
    record.totalLevelDoneCount = 12;
    record.tournamentDoneCount = 4;
    // Only 3 and 5 count here: the second 3 is a repeat and -1 is not a nation. The result is 2,
    // which misses a goal of 3 and meets a goal of 2.
    record.nationsDefeated = {3, 5, 3, -1};  // a nation beaten twice counts once
    // One above the goal of 40 used below, so the value has to be held at 40.
    record.playerRank = 41;
    record.consecutiveDaysLaunches = 2;
    struct Case {
        MissionGoal goal;
        uint64_t value;
        bool met;
    } cases[] = {
        {{MissionStat::LevelsWon, 30}, 12, false},
        {{MissionStat::LevelsWon, 12}, 12, true},  // exactly met
        {{MissionStat::LevelsWon, 5}, 5, true},    // shown as 5/5, not 12/5
        {{MissionStat::TournamentsWon, 4}, 4, true},
        {{MissionStat::NationsConquered, 3}, 2, false},
        {{MissionStat::NationsConquered, 2}, 2, true},
        {{MissionStat::Rank, 40}, 40, true},
        {{MissionStat::DaysInARow, 7}, 2, false},
    };
    for (const Case& c : cases) {
        const game::MissionProgress p = game::ProgressOf(record, c.goal);
        EXPECT_EQ(p.value, c.value) << static_cast<int>(c.goal.stat) << " " << c.goal.count;
        EXPECT_EQ(p.count, c.goal.count);
        EXPECT_EQ(p.met, c.met) << static_cast<int>(c.goal.stat) << " " << c.goal.count;
    }
    // The field is signed and the progress value unsigned. Converted as it stands, -3 would become
    // a huge number and meet any goal.
    record.totalLevelDoneCount = -3;  // a damaged save reads as none
    EXPECT_EQ(game::ProgressOf(record, {MissionStat::LevelsWon, 1}).value, 0u);
}

// Holds a loaded store and an announcement queue over one temporary folder, with mission items
// placed in the catalogue. Tests change the saved stats, call CheckMissions, and compare three
// results: the list it returns, what the player owns, and what waits in the queue.
class MissionCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // Car 1 and body 2 are mission items; body 1 is a mission item without
        // a goal (never unlocked by a check); wheel 2 is a coin item.
        auto car = std::const_pointer_cast<game::UnlockableContentScriptable>(
            test::Item(Type::CAR, ClaimType::Mission, "mission car", 9000));
        // The helper returns a pointer to a const item, so the constness is cast away above to
        // attach the goal before the item enters the catalogue.
        car->mission = MissionGoal{MissionStat::LevelsWon, 30};
        assets.unlockableRealistCarScriptableArray[1] = car;
        auto body = std::const_pointer_cast<game::UnlockableContentScriptable>(
            test::Item(Type::BODY, ClaimType::Mission, "mission paint"));
        body->mission = MissionGoal{MissionStat::NationsConquered, 2};
        assets.unlockableRealistBodyScriptableArray[2] = body;
        assets.unlockableRealistBodyScriptableArray[1] =
            test::Item(Type::BODY, ClaimType::Mission, "no goal");
        // Held by pointer so that it can be built here, after the mission items are in place, and
        // not together with the other members.
        datas = std::make_unique<game::GameDatas>(config, assets);
        datas->LoadDatas();
        // No queue file exists yet in the new folder, so this starts the queue empty.
        queue.Load();
    }
    bool Owns(Type type, int index) const {
        return datas->IsContentUnlocked(type, index, ClaimType::Shop);
    }

    test::TempDataFolder folder;
    game::GameConfig config;
    game::GameAssets assets = test::MakeCatalogue(3);
    std::unique_ptr<game::GameDatas> datas;
    game::MissionAnnouncements queue;
};

TEST_F(MissionCheck, UnlocksEachItemWhoseGoalIsMetOnceAndQueuesItForTheHomePage) {
    struct Step {
        const char* what;
        int32_t levelsWon;
        std::vector<int32_t> nations;
        std::vector<game::ItemRef> unlocked;
    } steps[] = {
        {"goal not met", 29, {4}, {}},
        {"exactly met", 30, {4}, {{Type::CAR, 1}}},
        {"already owned: not again", 31, {4}, {}},
        {"the other goal", 31, {4, 6}, {{Type::BODY, 2}}},
    };
    // The steps share one store and one queue, so each builds on the last. 29 wins miss the goal
    // of 30 and 30 meet it. At 31 the goal is still met, but the car is owned and is not returned
    // again. A second nation then meets the paint's goal of 2.
    for (const Step& s : steps) {
        datas->SetTotalLevelDoneCount(s.levelsWon);
        datas->SetNationsDefeated(s.nations);
        // The returned list holds only what this call unlocked, while the queue gathers the items
        // of all the steps.
        EXPECT_EQ(game::CheckMissions(*datas, queue), s.unlocked) << s.what;
    }
    EXPECT_TRUE(Owns(Type::CAR, 1));
    EXPECT_TRUE(Owns(Type::BODY, 2));
    EXPECT_FALSE(Owns(Type::BODY, 1)) << "an item without a goal is never unlocked";
    EXPECT_FALSE(datas->dirty()) << "each unlock is saved at once";
    EXPECT_EQ(queue.pending(), (std::vector<game::ItemRef>{{Type::CAR, 1}, {Type::BODY, 2}}));

    // The queue is kept beside the save: a restart still announces both.
    game::MissionAnnouncements reread;
    // The test never saves the queue itself, so finding both items here shows that CheckMissions
    // wrote the file.
    reread.Load();
    EXPECT_EQ(reread.pending(), queue.pending());
    // Removing writes the file as well: the third queue below loads it with no save call in
    // between.
    reread.Remove({Type::CAR, 1});
    reread.Remove({Type::CAR, 1});  // twice is once
    game::MissionAnnouncements third;
    third.Load();
    EXPECT_EQ(third.pending(), (std::vector<game::ItemRef>{{Type::BODY, 2}}));
}

TEST_F(MissionCheck, AnOlderSaveKeepsItsItemsAndAMetGoalUnlocksAtTheFirstCheck) {
    // A save that owned the mission car already (say from a gift) and that has
    // met the paint's goal before missions existed.
    datas->UnlockContent(Type::CAR, 1);
    // Three nations are past the paint's goal of 2, while the zero wins set next are far below the
    // car's 30. Only the paint can be unlocked by the check.
    datas->SetNationsDefeated({1, 2, 3});
    datas->SetTotalLevelDoneCount(0);
    EXPECT_EQ(game::CheckMissions(*datas, queue), (std::vector<game::ItemRef>{{Type::BODY, 2}}));
    EXPECT_TRUE(Owns(Type::CAR, 1)) << "an owned item stays owned below its goal";
    EXPECT_EQ(queue.pending(), (std::vector<game::ItemRef>{{Type::BODY, 2}}))
        << "only what the check unlocked is announced";
}

TEST_F(MissionCheck, AnUnreadableQueueFileIsAnEmptyQueueAndTheItemsStayOwned) {
    datas->SetTotalLevelDoneCount(30);
    // Run for its effects: it unlocks the car and queues it, so there is an entry to lose when the
    // file is overwritten.
    game::CheckMissions(*datas, queue);
    // Three kinds of damage: text that is not JSON, a number where the list belongs, and a list
    // whose entries lack an index, name an unknown kind or have a negative index.
    for (const char* bytes : {"not json", R"({"toAnnounce": 3})",
                              R"({"toAnnounce": [{"kind": "CAR"}, {"kind": "BOAT", "index": 1},
                                                  {"kind": "CAR", "index": -2}]})"}) {
        folder.Write(std::string(game::MissionAnnouncements::kFileName), bytes);
        game::MissionAnnouncements reread;
        reread.Load();
        EXPECT_TRUE(reread.empty()) << bytes;
    }
    EXPECT_TRUE(Owns(Type::CAR, 1));
    // Ownership comes from the save and not from the queue file, so damage to that file cannot
    // make the check hand out the car again.
    EXPECT_TRUE(game::CheckMissions(*datas, queue).empty()) << "not unlocked twice";
}

}  // namespace
