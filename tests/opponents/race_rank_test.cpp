// The race order on a real race level: ranks from the cars' positions, ties
// keeping the previous order, the crown and the labels following a new
// leader, and the order after a checkpoint respawn.

#include <gtest/gtest.h>

#include "level/checkpoint.h"
#include "race_fixture.h"

namespace {

class RaceRank : public test::RaceFixture {
  protected:
    // Changes only x, the direction of the race, so the car keeps its height and its place across
    // the track.
    void Place(game::CarController* car, float x) {
        const eng::Vec3 p = car->transform()->position();
        car->transform()->SetPosition({x, p.y, p.z});
    }
    // Empty for a car without a label, so a missing label shows up as a failed comparison and not
    // as a crash.
    std::string Label(game::CarController* car) {
        auto* id = dynamic_cast<game::FakeId*>(car->fakeId.get());
        return id ? id->rankText()->text : std::string();
    }
};

TEST_F(RaceRank, RanksFollowPositionsAndTiesKeepTheirOrder) {
    game::Level* level = LoadLevel("Fixture_Tournament");
    const auto o = Opponents(*level);
    game::CarController* player = level->vehicle();
    // Starting order: the player behind, the third opponent ahead.
    EXPECT_EQ(RankOf(*level, player), 4);
    EXPECT_EQ(RankOf(*level, o[2]), 1);
    EXPECT_EQ(Label(o[2]), "#1");

    // The cases build on each other: each starts from the order the one before left behind, so
    // they cannot be reordered or removed alone. In the last one the second opponent leads at 41
    // and the other three tie at 40; they held ranks 2, 1 and 4, which gives the first opponent 2,
    // the player 3 and the third opponent 4.
    const struct {
        const char* what;
        float player, o0, o1, o2;
        int ranks[4];  // player, o0, o1, o2
    } cases[] = {
        {"the player takes the lead", 50.f, 10.f, 20.f, 30.f, {1, 4, 3, 2}},
        {"a tie keeps the previous order", 50.f, 20.f, 20.f, 30.f, {1, 4, 3, 2}},
        {"the first opponent passes everyone", 50.f, 60.f, 20.f, 30.f, {2, 1, 4, 3}},
        {"all level: nobody moves up", 40.f, 40.f, 40.f, 40.f, {2, 1, 4, 3}},
        {"the second opponent one step ahead", 40.f, 40.f, 41.f, 40.f, {3, 2, 1, 4}},
    };
    for (const auto& c : cases) {
        Place(player, c.player);
        Place(o[0], c.o0);
        Place(o[1], c.o1);
        Place(o[2], c.o2);
        // Called directly, with no frame run since the cars were placed, so the physics cannot
        // break the exact ties.
        level->RankCheck();
        const game::CarController* cars[4] = {player, o[0], o[1], o[2]};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(RankOf(*level, cars[k]), c.ranks[k]) << c.what << ", car " << k;
            EXPECT_EQ(cars[k]->crown()->activeSelf(), c.ranks[k] == 1) << c.what << ", car " << k;
            // The player is left out, as no label was attached to that car; k - 1 turns the index
            // in cars into the opponent's.
            if (k > 0)
                EXPECT_EQ(Label(o[static_cast<size_t>(k - 1)]), "#" + std::to_string(c.ranks[k]))
                    << c.what;
        }
    }
}

TEST_F(RaceRank, ARespawnAtACheckpointPutsEveryCarThereWithThePlayerAheadOnTheTie) {
    game::Level* level = LoadLevel();
    Play();
    const auto o = Opponents(*level);
    game::Checkpoint* checkpoint = level->checkpointList.front().get();
    level->SetCheckpoint(checkpoint);
    // Gives the lead to an opponent first, so that the player's lead at the end must come from the
    // respawn.
    Place(o[2], 120.f);
    level->RankCheck();
    ASSERT_EQ(RankOf(*level, o[2]), 1);
    level->OnLevelFailed();
    // Taken before the respawn, after which vehicle() gives the new car.
    eng::Handle<game::CarController> oldPlayer = level->vehicle();
    level->SpawnVehicleAtCheckpoint();
    game::CarController* player = level->vehicle();
    ASSERT_NE(player, nullptr);
    engine.RunFrames(1);
    EXPECT_FALSE(oldPlayer) << "the old car is gone";
    ASSERT_EQ(level->cars.size(), 4u) << "the race order holds no stale car";
    const float x = checkpoint->respawnPoint().x;
    for (game::CarController* car :
         {player, static_cast<game::CarController*>(o[0]), static_cast<game::CarController*>(o[1]),
          static_cast<game::CarController*>(o[2])})
        EXPECT_NEAR(X(car), x, 0.05f);
    // Level with each other, the new car (added last) stays in front.
    gm->StartLevel();
    level->RankCheck();
    // The list runs from the rearmost car to the leader, so the last of four, at index 3, has rank
    // 4 - 3 = 1.
    EXPECT_EQ(RankOf(*level, player), 1);
    EXPECT_TRUE(player->crown()->activeSelf());
    EXPECT_FALSE(o[2]->crown()->activeSelf());
}

}  // namespace
