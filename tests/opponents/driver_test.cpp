// The computer drivers: the rubber band's table, the starting factors, and
// opponents on a real flat race level (probes, the crawl when far ahead,
// the tournament driver without a band, its tilt range, its lead rule and
// its memory of the last ground contact, the motor fade at the level's end).

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody2d.h"
#include "race_fixture.h"

namespace {

using game::AutomatedCarController;
using game::RubberBand;
using game::TournamentAutomatedCarController;

// Checks the computer drivers at two levels: the rubber band as a plain function over a table of
// positions, and whole opponents on a flat race track. The level tests take the opponents in index
// order from the fixture. They then either run frames and measure how the cars move, or place a
// car by hand and call AutomatedMovement directly, so that no physics step comes between the
// set-up and the decision. In the table, x is the opponent, px the player and ax the finish.
struct BandCase {
    const char* what;
    float x, px, ax;
    int rank;
    float expected;
    bool ignoresBridge;
};

// The order of the rows decides. An opponent at 5 with the player at -40 leads by 45, yet gets
// 0.75, because the start zone is tested before the lead. The limits are strict: a lead of exactly
// 25 gives 0.25 and not 0.1, and 150 / 200 = 0.75 already counts as the last quarter.
TEST(RubberBand, ChoosesTheFirstMatchingRowOfTheTable) {
    // Finish at 200: x / ax < 0.75 below x = 150.
    const BandCase cases[] = {
        {"leads by 30 mid-course", 100.f, 70.f, 200.f, 0, 0.1f, true},
        {"leads by just over 25", 100.f, 74.9f, 200.f, 3, 0.1f, true},
        {"leads by exactly 25", 100.f, 75.f, 200.f, 0, 0.25f, false},
        {"leads by 20", 100.f, 80.f, 200.f, 0, 0.25f, false},
        {"leads by 10 mid-course", 100.f, 90.f, 200.f, 0, 0.5f, false},
        {"leads by 10 in the last quarter", 160.f, 150.f, 200.f, 0, 0.35f, false},
        {"leads by exactly 5", 100.f, 95.f, 200.f, 0, 0.6f, false},
        {"start zone, player far behind", 5.f, -40.f, 200.f, 0, 0.75f, false},
        {"start zone, player ahead", -20.f, 10.f, 200.f, 2, 0.75f, false},
        {"player leads by 30", 100.f, 130.f, 200.f, 0, 1.f, false},
        {"player leads by 30 in the last quarter", 160.f, 190.f, 200.f, 0, 1.f, false},
        {"player leads by exactly 25 in the last quarter", 160.f, 185.f, 200.f, 0, 0.25f, false},
        {"level in the last quarter", 150.f, 150.f, 200.f, 3, 0.25f, false},
        {"level mid-course, first opponent", 100.f, 100.f, 200.f, 0, 0.6f, false},
        {"level mid-course, fourth opponent", 100.f, 102.f, 200.f, 3, 0.9f, false},
        {"player 3 behind, second opponent", 100.f, 97.f, 200.f, 1, 0.7f, false},
    };
    for (const BandCase& c : cases) {
        const game::RubberBandFactor f = RubberBand(c.x, c.px, c.ax, c.rank);
        EXPECT_FLOAT_EQ(f.aiSpeed, c.expected) << c.what;
        // Only the rows with a lead above 25 outside the start zone expect the bridge to be
        // ignored.
        EXPECT_EQ(f.ignoresBridge, c.ignoresBridge) << c.what;
    }
}

TEST(RubberBand, StartingFactorGrowsWithTheIndex) {
    EXPECT_FLOAT_EQ(game::StartingAiSpeed(0), 0.6f);
    EXPECT_FLOAT_EQ(game::StartingAiSpeed(1), 0.7f);
    EXPECT_FLOAT_EQ(game::StartingAiSpeed(3), 0.9f);
    // The factor is 0.6 plus a tenth for each index, so -3 would come to 0.3 without the lower
    // limit.
    EXPECT_FLOAT_EQ(game::StartingAiSpeed(-3), 0.6f);  // never below 0.6
}

class DriverTest : public test::RaceFixture {};

TEST_F(DriverTest, ARaceLevelPlacesThreeDressedOpponentsAheadOfThePlayer) {
    game::Level* level = LoadLevel();
    ASSERT_TRUE(level->isRaceMode());
    // The player and three opponents.
    ASSERT_EQ(level->cars.size(), 4u);
    const auto opponents = Opponents(*level);
    game::CarController* player = level->vehicle();
    for (int i = 0; i < 3; ++i) {
        AutomatedCarController* ai = opponents[static_cast<size_t>(i)];
        ASSERT_NE(ai, nullptr) << "opponent " << i;
        EXPECT_EQ(ai->gameObject()->tag, "Enemy");
        // The opponents stand 10, 20 and 30 units ahead of the player. The half unit of tolerance
        // leaves room for the cars settling on the ground.
        EXPECT_NEAR(X(ai) - X(player), 10.f * static_cast<float>(i + 1), 0.5f);
        EXPECT_FLOAT_EQ(ai->transform()->position().z, config.game.opponentsOffset.z);
        EXPECT_FLOAT_EQ(ai->aiSpeed(), game::StartingAiSpeed(i));
        EXPECT_EQ(ai->player(), player);
        EXPECT_NE(ai->carBody(), nullptr);
        EXPECT_NE(ai->fakeId.get(), nullptr);
        // The saved speed must start out equal to the current one.
        EXPECT_FLOAT_EQ(ai->savedCarSpeed(), ai->carSpeed());
    }
    // All three opponents stand ahead, so the player is last, and the crown belongs to the
    // opponent with the highest index, which starts farthest on.
    EXPECT_EQ(RankOf(*level, player), 4);
    EXPECT_FALSE(player->crown()->activeSelf());
    EXPECT_TRUE(opponents[2]->crown()->activeSelf());
}

TEST_F(DriverTest, AProbeDrivesOnlyStrictlyBelowTheActivationDistance) {
    game::Level* level = LoadLevel();
    Play();
    AutomatedCarController* ai = Opponents(*level)[0];
    // Half a second for the car to settle, so the probe reads a real distance to the ground.
    engine.RunFrames(30);
    const float d = ai->groundDistance();
    ASSERT_GT(d, 0.f);
    ASSERT_LT(d, 2.f) << "a wheel on the ground reads about its radius";
    // The threshold is moved to the measured distance instead of moving the car, which gives exact
    // equality. No frame runs between reading the distance and the decisions, so it cannot change.
    ai->m_minGroundDistanceToActivate = d;  // the distance equals the threshold
    ai->AutomatedMovement();
    EXPECT_FALSE(ai->isMoving);
    ai->m_minGroundDistanceToActivate = d + 0.01f;
    ai->AutomatedMovement();
    EXPECT_TRUE(ai->isMoving);
}

TEST_F(DriverTest, AnOpponentFarAheadOfThePlayerCrawlsAtATenthCappedAtOneUnitPerSecond) {
    game::Level* level = LoadLevel();
    Play();
    AutomatedCarController* ai = Opponents(*level)[2];
    // The player stands still at the start; the leader drives out of the start zone.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 * 40 && X(ai) < 20.f; ++i) engine.RunFrames(1);
        return X(ai) >= 20.f;
    }()) << "the leading opponent never left the start zone; it stands at "
         << X(ai);
    // A second for the car to lose the speed it had before the band slowed it, so that only the
    // crawl is measured.
    engine.RunFrames(60);
    const float from = X(ai);
    engine.RunFrames(120);  // 2 s
    EXPECT_GT(X(ai) - X(level->vehicle()), 25.f);
    EXPECT_FLOAT_EQ(ai->aiSpeed(), 0.1f);
    const float speed = (X(ai) - from) / 2.f;
    // A tenth of 10 units a second is 1, and the extra 0.02 allows for small physics errors. The
    // lower bound below makes sure that a car that has simply stopped does not pass.
    EXPECT_LE(speed, 1.02f) << "10 units/s at a tenth";
    EXPECT_GT(speed, 0.5f) << "the crawl still moves it on flat ground";
}

TEST_F(DriverTest, StopsItsMotorLoopsWhenTheLevelEnds) {
    game::Level* level = LoadLevel();
    Play();
    // The car needs time to get going: without motor sound at first, the silence checked at the
    // end would prove nothing.
    engine.RunFrames(90);
    AutomatedCarController* ai = Opponents(*level)[0];
    ASSERT_GT(ai->audioLow()->volume(), 0.05f) << "the motor runs while it drives";
    // Play was called above, which this depends on: failing a level outside a game does nothing.
    // The 40 frames that follow, about 0.67 s, leave time for the fade.
    level->OnLevelFailed();
    engine.RunFrames(40);
    EXPECT_NEAR(ai->audioLow()->volume(), 0.f, 1e-3f);
    EXPECT_NEAR(ai->audioHigh()->volume(), 0.f, 1e-3f);
    EXPECT_NEAR(ai->audioRoadContact()->volume(), 0.f, 1e-3f);
}

class TournamentDriverTest : public test::RaceFixture {
  protected:
    game::Level* LoadTournament() { return LoadLevel("Fixture_Tournament"); }
};

TEST_F(TournamentDriverTest, DrivesAtFullStrengthWithALaterOpponentFaster) {
    game::Level* level = LoadTournament();
    const auto opponents = Opponents(*level);
    for (int i = 0; i < 3; ++i) {
        auto* ai =
            dynamic_cast<TournamentAutomatedCarController*>(opponents[static_cast<size_t>(i)]);
        // The cast gives null for an ordinary driver, so this checks the type and guards the calls
        // below.
        ASSERT_NE(ai, nullptr) << "a tournament level races tournament drivers";
        EXPECT_FLOAT_EQ(ai->aiSpeed(), 1.f);
        EXPECT_FLOAT_EQ(ai->maxSpeed(), 10.f + static_cast<float>(i));
    }
    Play();
    // With the player standing far behind, no band holds them back.
    float fastest[3] = {0.f, 0.f, 0.f};
    // Runs for at most 1800 frames, or 30 s, and stops early when the race is decided. The highest
    // speed is kept for each car because its final speed may be lower.
    for (int i = 0; i < 60 * 30 && gm->gameState == game::GameState::InGame; ++i) {
        engine.RunFrames(1);
        for (int k = 0; k < 3; ++k)
            fastest[k] =
                std::max(fastest[k], opponents[static_cast<size_t>(k)]->rigidBody->velocity().x);
        for (AutomatedCarController* ai : opponents) {
            const float f = ai->aiSpeed();
            ASSERT_TRUE(f == 1.f || f == 0.6f || f == 1.5f) << "factor " << f << " at x " << X(ai);
            // Past x 8 an upright car must run at exactly 1. The other two allowed factors, 0.6
            // and 1.5, are accepted only nearer the start or for a car on its back.
            if (X(ai) > 8.f && !ai->isOnBack()) {
                ASSERT_FLOAT_EQ(f, 1.f) << "at x " << X(ai);
            }
        }
    }
    // The loop can also end by running out of time, so the state is checked. The player never
    // drives here, which leaves an opponent as the one that finished.
    EXPECT_EQ(gm->gameState, game::GameState::EndGame) << "an opponent reached the finish first";
    for (int k = 0; k < 3; ++k) {
        const float cap = 10.f + static_cast<float>(k);
        EXPECT_GT(fastest[k], cap - 1.f) << "opponent " << k << " drives up to its cap";
        // A downhill step may carry a car a little past its cap before the
        // drive lets go; which car model and wheels it draws moves that a bit.
        EXPECT_LE(fastest[k], cap + 0.25f) << "opponent " << k;
    }
}

TEST_F(TournamentDriverTest, CountsAsTiltedFromFiftyToTwoHundredFiftyFiveDegrees) {
    game::Level* level = LoadTournament();
    auto* ai = Opponents(*level)[0];
    // Without this the opponent would lead the player, and the lead rule would set isMoving
    // whatever the tilt.
    level->vehicle()->transform()->SetPosition({X(ai), 1.f, 0.f});  // no lead
    const struct {
        float degrees;
        bool tilted;
    } cases[] = {{0.f, false},  {49.f, false},  {50.f, true},  {120.f, true},
                 {255.f, true}, {256.f, false}, {-60.f, false}};
    for (const auto& c : cases) {
        // High above the ground: the probe misses and the car is not driving.
        ai->isMoving = false;
        // Both ends of the range count as tilted: 50 and 255 do, 49 and 256 do not. An angle of
        // -60 is the same as 300 and so lies outside.
        ai->transform()->SetPositionAndRotation({X(ai), 60.f, 5.f}, eng::RotationZ(c.degrees));
        ai->AutomatedMovement();
        EXPECT_EQ(ai->isOnBack(), c.tilted) << c.degrees << " degrees";
        // A tilted car drives even though its probe finds no ground. An upright one keeps the
        // false set above.
        EXPECT_EQ(ai->isMoving, c.tilted) << c.degrees << " degrees";
    }
}

TEST_F(TournamentDriverTest, KeepsTheLastDecisionInTheAirAndDrivesOnWhenLeading) {
    game::Level* level = LoadTournament();
    Play();
    engine.RunFrames(30);
    auto* ai = Opponents(*level)[0];
    game::CarController* player = level->vehicle();
    ai->AutomatedMovement();
    ASSERT_TRUE(ai->isMoving) << "on the ground it drives";
    // Mid-jump: the probe loses the ground, the decision stays.
    player->transform()->SetPosition({X(ai), 1.f, 0.f});
    ai->transform()->SetPosition({X(ai), 40.f, 5.f});
    ai->AutomatedMovement();
    EXPECT_TRUE(ai->isMoving);
    // The same situation with the opposite decision: the first check alone would also pass if a
    // car in the air always drove.
    ai->isMoving = false;
    ai->AutomatedMovement();
    EXPECT_FALSE(ai->isMoving);
    // Leading the player by more than 7.5 units it drives even in the air.
    player->transform()->SetPosition({X(ai) - 7.6f, 1.f, 0.f});
    ai->AutomatedMovement();
    EXPECT_TRUE(ai->isMoving);
    player->transform()->SetPosition({X(ai) - 7.5f, 1.f, 0.f});
    // The lead rule has just set this to true, and in the air the value is kept, so it must be
    // cleared before the case at the limit.
    ai->isMoving = false;
    ai->AutomatedMovement();
    EXPECT_FALSE(ai->isMoving);
}

}  // namespace
