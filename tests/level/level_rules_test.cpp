// The level's rules on a small real track: the environment every fourth
// level, the background under the camera, placement, progress and race
// order, diamonds (three times on special levels), the finish deciding once,
// checkpoints reacting once and only to the player, and the banner.

#include <gtest/gtest.h>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "level/checkpoint.h"
#include "level/diamond.h"
#include "level/end_level_trigger.h"
#include "level_fixture.h"
#include "terrain/enviro_spawner.h"

namespace game {
namespace {

// Drives the level's operations on small flat tracks and checks both the state they leave and the
// events they raise. A test loads a level through the fixture, connects a scoped listener where it
// has to count events, then calls trigger handlers by hand with bare colliders or runs a fixed
// number of frames. The class adds the environment looks to the fixture's own copy of the assets.
// Order matters: the completed-level count and the config are set before loading, and Play comes
// before anything that counts only during a game.
class LevelRules : public test::LevelFixture {
  protected:
    void SetUp() override {
        // The base set-up goes first, because it assigns the assets that the looks are registered
        // into; registering earlier would be overwritten.
        LevelFixture::SetUp();
        // The static keeps one parsed result for the whole process. The registration still runs
        // for each test, since the fixture copies the authored assets afresh every time.
        static const LooksLoadResult looks =
            ReadEnvironmentLooks(std::string(CRESTLINE_DATA_DIR) + "/environment_looks.json");
        // A fatal failure here ends the set-up, and GoogleTest then skips the test body, so no
        // test runs without its looks.
        ASSERT_TRUE(looks.ok) << looks.error;
        RegisterEnvironmentLooks(looks.looks, assets);
    }

    /// A collider tagged `tag` on its own object (for trigger calls).
    eng::Collider2D* Toucher(const std::string& tag, bool withBody = false) {
        // The object needs no position: the tests hand its collider straight to a trigger handler,
        // so no overlap has to happen in the physics.
        eng::GameObject* go = eng::GameObject::Create("Toucher");
        go->tag = tag;
        // Only a test that reads attachedRigidbody() afterwards needs the body.
        if (withBody) go->AddComponent<eng::Rigidbody2D>();
        return go->AddComponent<eng::BoxCollider2D>();
    }
};

TEST_F(LevelRules, ClassicEnvironmentChangesEveryFourthCompletedLevel) {
    struct Case {
        int totalLevelDoneCount;
        EnviroType expected;
    };
    // The look follows the completed count divided by 4, rounded down, and wraps after seven: 3 /
    // 4 = 0 stays Green, 4 / 4 = 1 is Beach, 27 / 4 = 6 is still Forest, and 28 / 4 = 7 starts
    // again at Green. The cases sit on both sides of these steps.
    for (const Case& c :
         {Case{0, EnviroType::Green}, Case{3, EnviroType::Green}, Case{4, EnviroType::Beach},
          Case{7, EnviroType::Beach}, Case{8, EnviroType::Snow}, Case{24, EnviroType::Forest},
          Case{27, EnviroType::Forest}, Case{28, EnviroType::Green}}) {
        // Set before the load, because the level picks its look while it is being loaded.
        datas->SetTotalLevelDoneCount(c.totalLevelDoneCount);
        std::vector<EnviroType> announced;
        // The connection ends with each pass, so a listener from an earlier case never hears a
        // later load.
        eng::ScopedConnection listen =
            Level::OnEnviroTypeUpdate.Add([&](EnviroType t) { announced.push_back(t); });
        Level* level = LoadLevel();
        EXPECT_EQ(level->GetEnviroType(), c.expected) << c.totalLevelDoneCount;
        // Comparing with a one-element list also proves that the look is announced exactly once
        // per load, not just that the last announcement is right.
        EXPECT_EQ(announced, std::vector<EnviroType>{c.expected}) << c.totalLevelDoneCount;
        EXPECT_EQ(level->enviroSpawner()->enviroType(), c.expected);
    }
    // A tournament level keeps its authored look (Mars in the fixture).
    datas->SetTotalLevelDoneCount(4);
    // With a count of 4 a classic level would turn Beach, so getting Mars shows that the count has
    // no say here.
    EXPECT_EQ(LoadLevel("Fixture_Tournament")->GetEnviroType(), EnviroType::Mars);
}

TEST_F(LevelRules, TheBackgroundOfTheEnvironmentReplacesThePreviousOneUnderTheCamera) {
    datas->SetTotalLevelDoneCount(0);
    LoadLevel();
    // The camera belongs to the fixture and not to the level, so this pointer stays good across
    // the second load.
    eng::Transform* camera = brain->transform();
    ASSERT_EQ(camera->childCount(), 1);
    EXPECT_EQ(camera->GetChild(0)->gameObject()->name, "Background_Green");
    const eng::Camera* view = brain->GetComponent<eng::Camera>();
    EXPECT_EQ(view->clearFlags, eng::CameraClearFlags::Gradient);

    datas->SetTotalLevelDoneCount(4);
    LoadLevel();
    // Still one child after a second load: the old background has to go, or backgrounds would pile
    // up under the camera.
    ASSERT_EQ(camera->childCount(), 1);
    EXPECT_EQ(camera->GetChild(0)->gameObject()->name, "Background_Beach");
}

TEST_F(LevelRules, TheCarStandsOnTheGroundJustRightOfItsMarkerAndProgressCountsFromThere) {
    Level* level = LoadLevel();
    CarController* car = level->vehicle();
    ASSERT_NE(car, nullptr);
    const eng::Vec3 at = car->transform()->position();
    EXPECT_NEAR(at.x, 11.f, 0.05f);  // the marker moved 1 right in classic mode
    EXPECT_NEAR(level->baseXPos(), 11.f, 0.05f);
    EXPECT_NEAR(at.y, 2.f, 0.6f);  // ground at 1, dropped from 1 above it
    EXPECT_EQ(level->cars.size(), 1u);
    EXPECT_FALSE(car->crown()->activeSelf());  // rank 2: no crown

    // Progress runs from the car's start at 11 to the finish at 150, a span of 139. At 80.5 that
    // is 69.5 / 139 = 0.5. Positions past the finish or behind the start are held at 1 and 0.
    struct Case {
        float x, progress;
    };
    for (const Case& c :
         {Case{11.f, 0.f}, Case{80.5f, 0.5f}, Case{150.f, 1.f}, Case{400.f, 1.f}, Case{-5.f, 0.f}})
        EXPECT_NEAR(level->ProgressOf(c.x), c.progress, 1e-4f) << c.x;

    std::vector<std::pair<float, float>> reports;
    eng::ScopedConnection listen =
        Level::OnUpdateCarPos.Add([&](float p, float o) { reports.emplace_back(p, o); });
    engine.RunFrames(2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, -1.f);  // classic: no opponent
    // The state is set by hand, so the end of reporting is tested without the other effects of
    // winning or failing. The clear then drops the reports made while the level was still running.
    gm->gameState = GameState::EndGame;
    reports.clear();
    engine.RunFrames(2);
    EXPECT_TRUE(reports.empty());  // nothing is reported once the level ended
}

TEST_F(LevelRules, APlacementRayThatMissesLogsTheLevelAndPlacesNothing) {
    // Capturing starts before the load so that a warning logged at any point of it is caught.
    eng::LogCapture log;
    gm->LoadLevel(NamedTemplate("Fixture_Flat"), kTemplateLevelIndex);
    // The fixture's LoadLevel is not used here, since it runs three frames and the car would be
    // placed before the marker could be moved.
    engine.RunFrames(1);
    // Before the level first becomes active: its start marker far off the track.
    Level* level = gm->currentLevel.get();
    ASSERT_NE(level, nullptr);
    // The ground spans x 0 to 200, so a ray cast from x -500 finds nothing to hit.
    level->vehicleSpawner()->SetPosition({-500.f, 5.f, 0.f});
    engine.RunFrames(2);
    EXPECT_EQ(level->vehicle(), nullptr);
    EXPECT_TRUE(log.Contains("Level 'Fixture_Flat': the placement ray"))
        << "no warning naming the level";
}

TEST_F(LevelRules, ARaceStartsInTheStartZoneAndRespawnsAtACheckpointRestoringTheRace) {
    // Must be set before the load, where the level decides whether it is a race.
    config.game.cohortFakeMulti = 1;  // every classic level is a race
    Level* level = LoadLevel();
    ASSERT_TRUE(level->isRaceMode());
    CarController* car = level->vehicle();
    ASSERT_NE(car, nullptr);
    // The marker (x 10) moves back by iOStartZoneSize − 51 into the start zone.
    const float expectedX = 10.f - (config.game.iOStartZoneSize - 51.f);
    EXPECT_NEAR(car->transform()->position().x, expectedX, 0.05f);
    EXPECT_NEAR(level->baseXPos(), expectedX, 0.05f);
    // The marker went with it, and the camera rig with the marker.
    EXPECT_NEAR(level->vehicleSpawner()->position().x, expectedX, 0.05f);
    // Only the x distance is compared. It shows that the rig was moved together with the marker
    // instead of staying at the authored start.
    const eng::Vec3 rig = level->cameraController()->transform()->position();
    EXPECT_NEAR(rig.x - expectedX, config.game.cameraOffset.x, 0.05f);
    // No opponent template in this build: the race reports no opponent.
    std::vector<float> opponent;
    eng::ScopedConnection listen =
        Level::OnUpdateCarPos.Add([&](float, float o) { opponent.push_back(o); });
    engine.RunFrames(1);
    ASSERT_FALSE(opponent.empty());
    EXPECT_EQ(opponent.back(), -1.f);

    // A checkpoint reached, the level failed, then the respawn.
    Play();
    Checkpoint* checkpoint = level->checkpointList.front().get();
    // A recognisable value that is in place before SetCheckpoint. The checkpoint saves it, failing
    // drops the priority to 0, and the respawn must bring back this 6.
    level->gameCamera()->priority = 6;
    level->SetCheckpoint(checkpoint);
    level->OnLevelFailed();
    EXPECT_EQ(level->gameCamera()->priority, 0);
    level->arrival()->OnTriggerEnter2D(*Toucher("Enemy"));  // a late opponent at the line
    int retries = 0;
    eng::ScopedConnection retry = Level::onRetry.Add([&] { ++retries; });
    level->SpawnVehicleAtCheckpoint();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(level->gameCamera()->priority, 6);
    // The respawn must clear the finish's latch, because a finish that stays triggered takes no
    // further decision in the retried race.
    EXPECT_FALSE(level->arrival()->isTriggered());
    // The car is read from the level again; the pointer taken before the respawn is not relied on.
    ASSERT_NE(level->vehicle(), nullptr);
    EXPECT_NEAR(level->vehicle()->transform()->position().x, checkpoint->respawnPoint().x, 0.05f);
}

TEST_F(LevelRules, RankCheckReordersByXAndRanksOnlyOnChange) {
    Level* level = LoadLevel();
    const eng::TemplateRef carTemplate = assets.baseCarController.Get();
    std::vector<CarController*> cars;
    // Empties the list so that only the three cars made below are ranked. They are added out of
    // order, at x 30, 20 and 40, so that the check has something to sort.
    level->cars.clear();
    for (float x : {30.f, 20.f, 40.f}) {
        CarController* car = carTemplate->Instantiate<CarController>(
            {x, 3.f, 0.f}, eng::Quat(1, 0, 0, 0), level->transform());
        car->Init(assets.unlockableRealistCarScriptableArray[0],
                  assets.unlockableRealistBodyScriptableArray[0],
                  assets.unlockableRealistWheelScriptableArray[0],
                  assets.unlockableRealistFlagScriptableArray[0]);
        // Every car starts at rank 2, which wears no crown, so a crown seen later can only come
        // from RankCheck.
        car->UpdateRank(2);
        level->cars.emplace_back(car);
        cars.push_back(car);
    }
    // No frame runs between placing the cars and ranking them, so physics cannot shift the x
    // values being compared.
    level->RankCheck();
    ASSERT_EQ(level->cars.size(), 3u);
    EXPECT_EQ(level->cars[0].get(), cars[1]);  // rearmost first
    EXPECT_EQ(level->cars[1].get(), cars[0]);
    EXPECT_EQ(level->cars[2].get(), cars[2]);
    // The most advanced car is rank 1: it alone wears the crown.
    EXPECT_TRUE(cars[2]->crown()->activeSelf());
    EXPECT_FALSE(cars[0]->crown()->activeSelf());
    EXPECT_FALSE(cars[1]->crown()->activeSelf());

    // The same order again: no car is told its rank (the crown stays as set by hand).
    cars[2]->crown()->SetActive(false);
    level->RankCheck();
    EXPECT_FALSE(cars[2]->crown()->activeSelf());

    // Overtaking changes the order and the ranks.
    cars[1]->transform()->SetPosition({60.f, 3.f, 0.f});
    level->RankCheck();
    EXPECT_EQ(level->cars[2].get(), cars[1]);
    EXPECT_TRUE(cars[1]->crown()->activeSelf());
    EXPECT_FALSE(cars[2]->crown()->activeSelf());
}

TEST_F(LevelRules, DiamondsPayThreeTimesOnSpecialLevelsAndOnlyOnce) {
    struct Case {
        int totalLevelDoneCount, pays;
    };
    const int gain = config.game.softGainByCollectible;
    // With a gain of 0 the normal and the triple pay would be equal, and the cases below would
    // prove nothing.
    ASSERT_GT(gain, 0);
    for (const Case& c : {Case{4, gain}, Case{5, 3 * gain}, Case{6, gain}, Case{9, 3 * gain}}) {
        datas->SetTotalLevelDoneCount(c.totalLevelDoneCount);
        Level* level = LoadLevel();
        Play();
        std::vector<int> totals;
        eng::ScopedConnection listen =
            Level::OnCurrencyUpdate.Add([&](int t) { totals.push_back(t); });
        Diamond* diamond = eng::SceneManager::ActiveScene().FindObjectOfType<Diamond>();
        ASSERT_NE(diamond, nullptr);
        // The expected flag is derived from the pay, so one table covers both: counts 5 and 9 are
        // special, 4 and 6 are not.
        EXPECT_EQ(diamond->special, c.pays == 3 * gain);
        EXPECT_EQ(diamond->m_specialLevelSpecificGO->activeSelf(), diamond->special);

        // The opponent comes first, while the diamond can still be taken. After the player's
        // contact this check would say nothing.
        diamond->OnTriggerEnter2D(*Toucher("Enemy"));  // opponents do not collect
        EXPECT_TRUE(diamond->collectable);
        eng::Collider2D* player = Toucher("Player");
        diamond->OnTriggerEnter2D(*player);
        diamond->OnTriggerEnter2D(*player);  // a second collider of the same car
        EXPECT_EQ(level->currencyCount(), c.pays) << c.totalLevelDoneCount;
        // One entry in the list means that the second contact neither paid nor announced a total.
        EXPECT_EQ(totals, std::vector<int>{c.pays});
        // At 60 frames a second, 70 frames are about 1.17 s, a little past the one-second delay.
        // The diamond must also be gone before the next case searches the scene for one.
        engine.RunFrames(70);  // destroyed a second later
        EXPECT_EQ(eng::SceneManager::ActiveScene().FindObjectOfType<Diamond>(), nullptr);
    }
}

TEST_F(LevelRules, TheFinishDecidesOnce) {
    struct Case {
        const char* what;
        std::vector<const char*> arrivals;
        std::vector<bool> ends;
    };
    // The first player or opponent to arrive settles the result. In the second case the opponent's
    // contact yields a loss, and the player's later one must not add a win.
    for (const Case& c : {Case{"player first", {"Player", "Enemy"}, {true}},
                          Case{"opponent first", {"Enemy", "Player"}, {false}},
                          Case{"other bodies pass", {"Untagged", "Bridge", "Player"}, {true}}}) {
        Level* level = LoadLevel();
        Play();
        std::vector<bool> ends;
        eng::ScopedConnection listen =
            GameManager::OnLevelEnd.Add([&](bool won) { ends.push_back(won); });
        EndLevelTrigger* finish = level->arrival();
        for (const char* tag : c.arrivals) {
            // The player case uses a real collider of the level's car, so the finish meets the car
            // itself; the other tags need no more than a bare collider.
            if (std::string(tag) == "Player")
                finish->OnTriggerEnter2D(*level->vehicle()->rigidBody->attachedColliders().front());
            else
                finish->OnTriggerEnter2D(*Toucher(tag));
        }
        EXPECT_EQ(ends, c.ends) << c.what;
        EXPECT_TRUE(finish->isTriggered()) << c.what;
        EXPECT_FALSE(finish->enabled()) << c.what;
        // Retry re-arms the finish, which is what allows a respawned race to be decided again.
        finish->Retry();
        EXPECT_FALSE(finish->isTriggered());
    }
}

TEST_F(LevelRules, APlayerBodyWithoutACarIsFrozenAtTheFinishAndStillWins) {
    Level* level = LoadLevel();
    Play();
    // This object has the player's tag and a rigidbody but no car controller, so the finish has to
    // stop the body itself.
    eng::Collider2D* body = Toucher("Player", true);
    level->arrival()->OnTriggerEnter2D(*body);
    EXPECT_EQ(gm->gameState, GameState::EndGame);
    EXPECT_EQ(body->attachedRigidbody()->constraints(), eng::RigidbodyConstraints2D::FreezeAll);
}

TEST_F(LevelRules, ACheckpointReactsOnceToThePlayerAndIsRecordedASecondLater) {
    Level* level = LoadLevel();
    Play();
    ASSERT_EQ(level->checkpointList.size(), 1u);
    Checkpoint* checkpoint = level->checkpointList.front().get();
    int shown = 0, recorded = 0;
    eng::ScopedConnection a = Checkpoint::OnCheckpointShowTxt.Add([&] { ++shown; });
    eng::ScopedConnection b = Checkpoint::OnCheckpointTrigger.Add([&](Checkpoint*) { ++recorded; });

    checkpoint->OnTriggerEnter2D(*Toucher("Enemy"));
    EXPECT_FALSE(checkpoint->triggered());
    eng::Collider2D* player = Toucher("Player");
    checkpoint->OnTriggerEnter2D(*player);
    checkpoint->OnTriggerEnter2D(*player);
    // Two player contacts, one text: the checkpoint latches on the first. The single banner and
    // the single haptic pattern below rest on the same latch.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(level->fakeIdContainer()->childCount(), 1);  // the banner
    EXPECT_EQ(eng::Haptics::Recorded(),
              std::vector<eng::HapticPattern>{eng::HapticPattern::RigidImpact});

    // Changed after the contact but before the recording. Finding 7 saved later shows that the
    // priority is read when the checkpoint is recorded, not when it is touched.
    level->gameCamera()->priority = 7;
    // 50 frames are about 0.83 s and the 20 that follow bring it to about 1.17 s, so the two
    // checks stand on either side of the one-second delay.
    engine.RunFrames(50);  // under a second: not yet recorded
    EXPECT_EQ(recorded, 0);
    EXPECT_FALSE(level->checkpointSet);
    engine.RunFrames(20);
    EXPECT_EQ(recorded, 1);
    EXPECT_TRUE(level->checkpointSet);
    EXPECT_EQ(level->lastCheckpoint(), checkpoint);
    EXPECT_EQ(level->cameraPrioritySave(), 7);
    engine.RunFrames(30);  // the banner fades out and goes
    EXPECT_EQ(level->fakeIdContainer()->childCount(), 0);
}

TEST_F(LevelRules, WinningOrFailingOutsideAGameDoesNothing) {
    Level* level = LoadLevel();
    std::vector<bool> ends;
    eng::ScopedConnection listen =
        GameManager::OnLevelEnd.Add([&](bool won) { ends.push_back(won); });
    // The level is loaded but Play has not been called, so both calls must be ignored and the
    // camera must keep its priority.
    level->OnLevelWon();
    level->OnLevelFailed();
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(level->gameCamera()->priority, kGameCameraPriority);

    Play();
    level->OnLevelWon();
    // The first win has already ended the game, so this call is refused by the same rule as the
    // calls made before Play.
    level->OnLevelWon();  // a second contact with the line
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(level->gameCamera()->priority, 0);
    // Winning also switches off the level's bounds object.
    EXPECT_FALSE(level->enviroSpawner()->boundsGO()->activeSelf());
}

TEST_F(LevelRules, TheCameraRigFollowsTheCarAtTheOffsetKeepingItsDepth) {
    Level* level = LoadLevel();
    CameraController* rig = level->cameraController();
    const float depth = rig->transform()->position().z;
    const eng::Vec3 offset = config.game.cameraOffset;
    level->vehicle()->transform()->SetPosition({50.f, 4.f, 0.f});
    engine.RunFrames(1);
    // Read after the frame, because physics may move the car during it; comparing with the
    // position set above would be wrong.
    const eng::Vec3 car = level->vehicle()->transform()->position();
    const eng::Vec3 at = rig->transform()->position();
    EXPECT_NEAR(at.x, car.x + offset.x, 1e-3f);
    EXPECT_NEAR(at.y, car.y + offset.y, 1e-3f);
    // Compared exactly, since the rig must leave its depth alone rather than work it out again.
    EXPECT_EQ(at.z, depth);
}

}  // namespace
}  // namespace game
