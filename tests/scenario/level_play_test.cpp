// The real game headless, from the first scene: the first level played by
// the driving bot and the win booked and saved; a car on its roof failing
// the level; the checkpoint respawn and the restart, both waiting for a
// touch before the car drives again.

#include <gtest/gtest.h>

#include "app/saved_datas.h"
#include "engine/input/fake_input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/atomic_file.h"
#include "level/checkpoint.h"
#include "level/end_level_trigger.h"
#include "play_session.h"
#include "terrain/enviro_spawner.h"

namespace {

using game::GameState;

/// A session opened like a player's start, the first level loaded.
class LevelPlayScenario : public ::testing::Test {
  protected:
    void Open(game::LevelPlaySetup setup) {
        session = std::make_unique<test::PlaySession>(setup);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0))
            << "the main scene never loaded a level with a car";
        levelEnds = game::GameManager::OnLevelEnd.Add([this](bool won) { ends.push_back(won); });
    }
    /// A bot of our own in the persistent scene, to switch off mid-run.
    game::DrivingBot* AddBot() {
        eng::GameObject* go = eng::GameObject::Create("TestBot");
        eng::SceneManager::DontDestroyOnLoad(go);
        return go->AddComponent<game::DrivingBot>();
    }
    void Start() {
        session->gm()->StartLevel();
        session->Frame();
    }
    float CarX() const { return session->car()->transform()->position().x; }

    std::unique_ptr<test::PlaySession> session;
    eng::ScopedConnection levelEnds;
    std::vector<bool> ends;
};

TEST_F(LevelPlayScenario, SmartBotWinsTheFirstLevelAndTheWinIsSaved) {
    Open({true, "smart", ""});
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 1.0))
        << "--start-level did not start the level";
    EXPECT_EQ(session->gm()->CurrentLevelIndex(), 0);
    EXPECT_EQ(session->level()->displayName(), "Level_01");

    const double started = eng::Time::timeAsDouble();
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::EndGame; }, 60.0))
        << "the bot did not finish level 0 within 60 s; the car stands at x " << CarX();
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_LT(eng::Time::timeAsDouble() - started, 60.0);

    game::GameDatas* datas = session->datas();
    EXPECT_EQ(datas->levelProgression(), 1);
    EXPECT_EQ(datas->totalLevelDoneCount(), 1);
    EXPECT_EQ(datas->playerRank(), 2u);

    // Quitting saves at once; the save file holds the booked win.
    session->runtime().engine().Shutdown();
    const eng::FileRead file = eng::AtomicFile::Read(session->root() / game::SavedDatas::FILENAME);
    game::SavedDatas saved;
    ASSERT_TRUE(game::SavedDatas::FromStream(file.bytes, saved))
        << "no readable save file after the win";
    EXPECT_EQ(saved.levelProgression, 1);
    EXPECT_EQ(saved.totalLevelDoneCount, 1);
    EXPECT_EQ(saved.playerRank, 2u);
}

TEST_F(LevelPlayScenario, ACarOnItsRoofFailsTheLevelAfterThreeSeconds) {
    Open({false, "", ""});
    Start();
    session->Frames(60);  // settle on the start
    game::CarController* car = session->car();
    eng::Rigidbody2D* body = car->rigidBody.get();
    const eng::Vec2 at = body->position();
    body->SetPosition({at.x, at.y + 1.2f});
    body->SetRotation(180.f);
    body->SetVelocity({0.f, 0.f});
    body->SetAngularVelocity(0.f);

    double stuckSince = -1.0;
    ASSERT_TRUE(session->RunUntil(
        [&] {
            if (stuckSince < 0.0 && car->timeStartStay != -1.f)
                stuckSince = eng::Time::timeAsDouble();
            return session->gm()->gameState == GameState::EndGame;
        },
        10.0))
        << "the level did not fail with the car on its roof";
    ASSERT_GE(stuckSince, 0.0);
    const double waited = eng::Time::timeAsDouble() - stuckSince;
    EXPECT_GT(waited, 3.0);
    EXPECT_LT(waited, 3.5);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(session->gm()->canInput);
}

TEST_F(LevelPlayScenario, CheckpointRespawnPutsTheCarThereAndWaitsForATouch) {
    Open({false, "", ""});
    game::DrivingBot* bot = AddBot();
    Start();
    game::Level* level = session->level();
    ASSERT_FALSE(level->checkpointList.empty());
    const float checkpointX = level->checkpointList.front()->transform()->position().x;
    ASSERT_TRUE(session->RunUntil([&] { return level->checkpointSet; }, 40.0))
        << "the checkpoint was never reached";
    EXPECT_GT(CarX(), checkpointX);

    // Drive on, then fail; the lose popup respawns at the checkpoint.
    session->Frames(90);
    bot->SetEnabled(false);
    session->Frames(2);
    level->OnLevelFailed();
    ASSERT_EQ(session->gm()->gameState, GameState::EndGame);
    session->gm()->gameState = GameState::InGame;
    level->SpawnVehicleAtCheckpoint();
    session->gm()->WaitForInput();

    ASSERT_NE(session->car(), nullptr);
    EXPECT_NEAR(CarX(), checkpointX, 1.f);
    // Dropped 1 unit above the road under the checkpoint, not onto its gate.
    const eng::Vec3 respawn = session->car()->transform()->position();
    const eng::RaycastHit2D ground = eng::PhysicsWorld::Of(*session->car()->gameObject())
                                         .Raycast({respawn.x, respawn.y + 20.f}, {0.f, -1.f}, 60.f,
                                                  1 << game::EnviroSpawner::kGroundLayer);
    ASSERT_TRUE(ground);
    EXPECT_NEAR(respawn.y - ground.point.y, 1.f, 0.1f);
    session->Frames(120);
    const float restX = CarX();
    EXPECT_NEAR(restX, checkpointX, 1.f) << "the car moved before a touch";
    EXPECT_FALSE(session->gm()->canInput);

    eng::FakeInput::TouchBegin(3, {270.f, 480.f});
    session->Frames(2);
    EXPECT_TRUE(session->gm()->canInput);
    session->Frames(60);
    EXPECT_GT(CarX(), restX + 3.f) << "the held touch does not drive the respawned car";
    eng::FakeInput::TouchEnd(3);
}

TEST_F(LevelPlayScenario, TheBotDrivesALevelLoadedUnderItsFinger) {
    Open({false, "", ""});
    AddBot();
    Start();
    session->Frames(120);
    EXPECT_GT(CarX(), 10.f);
    // A new level while the bot's finger is down: its car never saw that
    // touch begin, so the bot lifts and presses again.
    const eng::Handle<game::Level> first(session->level());
    session->gm()->LoadLevel(game::NamedTemplate("Level_01"), game::kTemplateLevelIndex);
    ASSERT_TRUE(session->RunUntil([&] { return !first && session->car(); }, 1.0));
    session->gm()->StartLevel();
    session->Frames(10);
    const float startX = CarX();
    session->Frames(120);
    EXPECT_GT(CarX(), startX + 10.f) << "the car of the new level stands still";
}

TEST_F(LevelPlayScenario, RestartReloadsTheLevelAndWaitsForATouch) {
    Open({false, "", ""});
    Start();
    eng::FakeInput::TouchBegin(3, {270.f, 480.f});  // the finger stays down through the restart
    session->Frames(120);
    game::Level* first = session->level();
    EXPECT_GT(CarX(), 20.f);
    first->OnLevelFailed();
    ASSERT_EQ(session->gm()->gameState, GameState::EndGame);

    int retries = 0;
    eng::ScopedConnection retry = game::Level::onRetry.Add([&] { ++retries; });
    session->gm()->RestartLevel();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(session->gm()->gameState, GameState::InGame);
    const eng::Handle<game::Level> old(first);
    ASSERT_TRUE(session->RunUntil([&] { return !old && session->car(); }, 1.0));
    EXPECT_EQ(session->level()->displayName(), "Level_01");
    session->Frames(60);
    const float startX = CarX();
    EXPECT_LT(startX, 10.f);
    EXPECT_FALSE(session->gm()->canInput) << "input came back without a new touch";

    eng::FakeInput::TouchEnd(3);
    session->Frame();
    eng::FakeInput::TouchBegin(3, {270.f, 480.f});
    session->Frames(2);
    EXPECT_TRUE(session->gm()->canInput);
    session->Frames(60);
    EXPECT_GT(CarX(), startX + 3.f);
    eng::FakeInput::TouchEnd(3);
}

// The bot gives up on a level in which its car makes no progress (here held
// in place), as a player would: after 30 s it leaves through the HUD and the
// game goes back home; a car that goes on is never left.
TEST_F(LevelPlayScenario, TheBotLeavesALevelInWhichItsCarMakesNoProgress) {
    Open({true, "", ""});
    AddBot();
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 2.0));
    const eng::Handle<game::Level> stalled(session->level());
    session->Frames(60);
    session->car()->rigidBody->SetConstraints(eng::RigidbodyConstraints2D::FreezePositionX);
    const double heldSince = eng::Time::timeAsDouble();
    double leftAt = -1.0;
    int lefts = 0;
    eng::ScopedConnection left = game::DrivingBot::OnStalledLevelLeft.Add([&] {
        ++lefts;
        leftAt = eng::Time::timeAsDouble();
    });
    ASSERT_TRUE(session->RunUntil([&] { return !stalled; }, 40.0))
        << "the bot stayed in a level where its car could not move";
    EXPECT_EQ(lefts, 1);
    EXPECT_GT(leftAt - heldSince, game::DrivingBot::kStallSeconds - 1.0);
    EXPECT_TRUE(ends.empty()) << "leaving books no result";
}

}  // namespace
