// Level runs in the real game: the ghost of the best run drives its recorded
// path frame by frame, a better run replaces the best time and the ghost,
// the win popup's figures (LastRunTime) say so, and the switch turns ghosts
// off; a run faster than the one before it is celebrated on the win popup,
// a first or a slower one is not. A best run kept by an older version of the
// game is not shown and gives way to the next win; the run of a level played
// after others in one program replays as recorded in that same program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/platform/atomic_file.h"
#include "level/driving_bot.h"
#include "level/game_manager.h"
#include "level/ghost_car.h"
#include "level/level_choice.h"
#include "level/level_run.h"
#include "level/main_scene.h"
#include "../level/old_ghost_file.h"
#include "play_session.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/ui_burst.h"
#include "ui/win_popup.h"
#include "vehicle/sound_manager.h"

namespace {

using game::GhostPath;
using game::LevelRecords;

/// A path far slower than any real run: 3 units a second along a line.
GhostPath SlowPath() {
    GhostPath path;
    for (int i = 0; i < 60 * 200; ++i)
        path.poses.push_back({4.f + 0.05f * static_cast<float>(i),
                              3.f + 0.001f * static_cast<float>(i), static_cast<float>(i % 360)});
    return path;
}

void StartLevel(test::PlaySession& session) {
    const game::MainSceneOptions& options = game::mainSceneOptions();
    if (options.startLevel)
        options.startLevel();
    else
        session.gm()->StartLevel();
}

/// Puts a slow best run of the live level in the session's data folder.
std::string PlantSlowBest(test::PlaySession& session, bool ghosts) {
    const std::string key = session.level()->displayName();
    LevelRecords records;
    records.BookWin(key, 200.0, 12000);
    records.SetGhostsEnabled(ghosts);
    EXPECT_TRUE(records.Save(session.root() / LevelRecords::kFileName));
    EXPECT_TRUE(eng::AtomicFile::Write(session.root() / game::BestRunFileName(key, ".ghost"),
                                       SlowPath().Encode()));
    return key;
}

TEST(ReplayScenario, TheGhostDrivesTheBestPathAndABetterRunReplacesIt) {
    test::PlaySession session({false, "smart"});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel());
    const std::string key = PlantSlowBest(session, true);
    StartLevel(session);
    session.Frame();
    const game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    ASSERT_TRUE(recorder);
    game::GhostCar* ghost = recorder->ghost();
    ASSERT_TRUE(ghost) << "no ghost in the level";
    const GhostPath expected = SlowPath();
    for (int round = 0; round < 5; ++round) {
        session.Frames(37);
        const int64_t k = eng::Time::frameCount() - recorder->levelStartFrame();
        EXPECT_EQ(ghost->shownFrame(), k);
        EXPECT_EQ(ghost->shownPose(), expected.poses[static_cast<size_t>(k)]) << "frame " << k;
        const eng::Vec3 at = ghost->transform()->position();
        EXPECT_FLOAT_EQ(at.x, expected.poses[static_cast<size_t>(k)].x);
        EXPECT_FLOAT_EQ(at.y, expected.poses[static_cast<size_t>(k)].y);
    }
    // The player is far ahead of the slow ghost: the gap is negative.
    EXPECT_LT(ghost->gap(), 0.f);

    ASSERT_TRUE(session.RunUntil(
        [&] { return session.gm()->gameState == game::GameState::EndGame; }, 120.0));
    const game::RunTimeSummary summary = game::LastRunTime();
    EXPECT_EQ(summary.levelKey, key);
    EXPECT_TRUE(summary.finished);
    EXPECT_TRUE(summary.newBest);
    ASSERT_TRUE(summary.previousBest);
    EXPECT_DOUBLE_EQ(*summary.previousBest, 200.0);
    EXPECT_NEAR(summary.seconds, static_cast<double>(summary.frames) / 60.0, 0.05);
    EXPECT_DOUBLE_EQ(summary.bestSeconds, summary.seconds);

    LevelRecords stored;
    ASSERT_TRUE(stored.Load(session.root() / LevelRecords::kFileName));
    ASSERT_TRUE(stored.Best(key));
    EXPECT_EQ(stored.Best(key)->bestFrames, summary.frames);
    EXPECT_EQ(stored.Best(key)->wins, 2);
    const eng::FileRead ghostFile =
        eng::AtomicFile::Read(session.root() / game::BestRunFileName(key, ".ghost"));
    ASSERT_TRUE(ghostFile.ok());
    const auto kept = GhostPath::Decode(ghostFile.bytes);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->poses, recorder->path());  // this run's path is the new ghost
    EXPECT_EQ(static_cast<int64_t>(kept->poses.size()), summary.frames);  // start to result
    const auto replay = game::DecodeReplay(
        eng::AtomicFile::Read(session.root() / game::BestRunFileName(key, ".replay")).bytes);
    ASSERT_TRUE(replay.replay) << replay.error;
    EXPECT_EQ(replay.replay->outcome, game::ReplayOutcome::Won);
    EXPECT_EQ(replay.replay->levelName, key);
}

TEST(ReplayScenario, TheSwitchTurnsTheGhostOff) {
    test::PlaySession session({false, "smart"});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel());
    PlantSlowBest(session, false);
    StartLevel(session);
    session.Frames(30);
    ASSERT_TRUE(game::LevelRunRecorder::Instance());
    EXPECT_FALSE(game::LevelRunRecorder::Instance()->ghost());
    EXPECT_TRUE(game::LastRunTime().previousBest);  // the best time is still there
}

/// Starts the live level and lets the smart bot play it to the win popup,
/// the bot held back for `holdBack` frames first (a slower run).
game::WinPopup* PlayToWinPopup(test::PlaySession& session, int holdBack) {
    auto* bot = eng::SceneManager::FindObjectOfType<game::DrivingBot>();
    EXPECT_TRUE(bot);
    StartLevel(session);
    if (bot && holdBack > 0) {
        bot->SetEnabled(false);
        session.Frames(holdBack);
        bot->SetEnabled(true);
    }
    if (!session.RunUntil([] { return game::UiDriver::CurrentPopup() == "WinPopup"; }, 150.0))
        return nullptr;
    return game::AUIManager::Current()->GetPopup<game::WinPopup>();
}

/// Collects the reward as a player does, waits on the home page for the
/// next level, then loads `levelName` again in its place.
bool PlayAgain(test::PlaySession& session, const std::string& levelName) {
    int made = 0;
    bool again = false;
    eng::ScopedConnection created = game::GameManager::OnLevelCreated.Add([&](game::Level& level) {
        ++made;
        again = again || (made > 1 && level.displayName() == levelName);
    });
    EXPECT_TRUE(test::PressWhenShown(session, "NormalCollectBtn", 10.0)) << "no collect button";
    if (!session.RunUntil(
            [&] {
                return game::UiDriver::CurrentPanel() == "MainPanel" &&
                       game::UiDriver::CurrentPopup().empty() && made > 0 && session.car();
            },
            15.0)) {
        ADD_FAILURE() << "not home with the next level: panel " << game::UiDriver::CurrentPanel()
                      << ", popup " << game::UiDriver::CurrentPopup() << ", levels made " << made;
        return false;
    }
    session.gm()->LoadLevel(game::NamedTemplate(levelName), game::kTemplateLevelIndex);
    return session.RunUntil([&] { return again && session.car(); }, 10.0);
}

TEST(ReplayScenario, OnlyARunFasterThanTheBestIsCelebrated) {
    test::PlaySession session({false, "smart"});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel());
    const std::string level = session.level()->displayName();
    auto* sound = game::SoundManager::Instance();
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->GetSfxByName(game::WinPopup::kNewBestSound))
        << "the sound is not in the game";
    auto stampShown = [] { return game::UiDriver::Find("WinNewBestStamp") != nullptr; };

    // The first win sets the best quietly (a slow one: the bot waits 3 s).
    game::WinPopup* popup = PlayToWinPopup(session, 180);
    ASSERT_TRUE(popup) << "the first run was not won";
    session.Frames(90);
    EXPECT_FALSE(popup->celebratesNewBest());
    EXPECT_FALSE(stampShown());
    const double first = game::LastRunTime().seconds;

    // A faster second run: the stamp slams in, with the seconds gained, the
    // sound and the confetti.
    ASSERT_TRUE(PlayAgain(session, level));
    popup = PlayToWinPopup(session, 0);
    ASSERT_TRUE(popup) << "the second run was not won";
    const game::RunTimeSummary faster = game::LastRunTime();
    ASSERT_LT(faster.seconds, first);
    EXPECT_TRUE(popup->celebratesNewBest());
    int soundsBefore = 0;
    ASSERT_TRUE(session.RunUntil(
        [&] {
            if (popup->newBestStamped()) return true;
            soundsBefore = sound->sfxSource()->oneShotCount();
            return false;
        },
        3.0))
        << "the stamp never landed";
    EXPECT_EQ(sound->sfxSource()->oneShotCount(), soundsBefore + 1)
        << "no sound as the stamp landed";
    session.Frames(15);
    ASSERT_TRUE(stampShown());
    EXPECT_EQ(game::UiDriver::TextOf("WinNewBestText"), "新纪录！");
    const std::string gain = game::UiDriver::TextOf("WinNewBestGainText").value_or("");
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.2f", first - faster.seconds);
    EXPECT_NE(gain.find(seconds), std::string::npos) << gain;
    auto* confetti = game::UiDriver::Find("WinNewBestConfetti")->GetComponent<game::UiBurst>();
    ASSERT_TRUE(confetti);
    EXPECT_GT(confetti->alive(), 20) << "no confetti";

    // A slower third run: no stamp, the best stays.
    ASSERT_TRUE(PlayAgain(session, level));
    popup = PlayToWinPopup(session, 240);
    ASSERT_TRUE(popup) << "the third run was not won";
    session.Frames(90);
    const game::RunTimeSummary slower = game::LastRunTime();
    EXPECT_GT(slower.seconds, faster.seconds);
    EXPECT_FALSE(slower.newBest);
    EXPECT_FALSE(popup->celebratesNewBest());
    EXPECT_FALSE(popup->newBestStamped());
    EXPECT_FALSE(stampShown());
}

TEST(ReplayScenario, ABestRunOfAnOlderVersionIsNotShownAndTheNextWinTakesItsPlace) {
    test::PlaySession session({false, "smart"});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel());
    const std::string key = session.level()->displayName();
    // A best time no run can beat, with the ghost and the replay of an older version.
    LevelRecords records;
    records.BookWin(key, 1.0, 60);
    ASSERT_TRUE(records.Save(session.root() / LevelRecords::kFileName));
    const auto ghostFile = session.root() / game::BestRunFileName(key, ".ghost");
    const auto replayFile = session.root() / game::BestRunFileName(key, ".replay");
    ASSERT_TRUE(eng::AtomicFile::Write(ghostFile, game::test_files::UnversionedGhost(SlowPath().poses)));
    game::Replay old;
    old.levelName = key;
    old.outcome = game::ReplayOutcome::Won;
    old.resultFrame = 60;
    std::string oldReplay = old.Encode();
    oldReplay[4] = static_cast<char>(game::Replay::kVersion - 1);
    ASSERT_TRUE(eng::AtomicFile::Write(replayFile, oldReplay));

    // The stale ghost does not drive, and the level plays on.
    game::WinPopup* popup = PlayToWinPopup(session, 0);
    const game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    ASSERT_TRUE(recorder);
    EXPECT_FALSE(recorder->ghost());
    ASSERT_TRUE(popup) << "the run was not won";
    const game::RunTimeSummary summary = game::LastRunTime();
    EXPECT_FALSE(summary.newBest);

    // The best time stays; this run is the kept best run now.
    LevelRecords stored;
    ASSERT_TRUE(stored.Load(session.root() / LevelRecords::kFileName));
    ASSERT_TRUE(stored.Best(key));
    EXPECT_DOUBLE_EQ(stored.Best(key)->bestSeconds, 1.0);
    EXPECT_EQ(stored.Best(key)->wins, 2);
    const eng::FileRead ghost = eng::AtomicFile::Read(ghostFile);
    ASSERT_TRUE(ghost.ok());
    const auto kept = GhostPath::Decode(ghost.bytes);
    ASSERT_TRUE(kept) << "the stale ghost was not replaced";
    EXPECT_EQ(kept->poses, recorder->path());
    const auto replay = game::DecodeReplay(eng::AtomicFile::Read(replayFile).bytes);
    ASSERT_TRUE(replay.replay) << replay.error;
    EXPECT_EQ(replay.replay->resultStateHash, recorder->replay().resultStateHash);

    // A later run that is no best leaves the kept run alone, and its ghost drives.
    ASSERT_TRUE(PlayAgain(session, key));
    ASSERT_TRUE(PlayToWinPopup(session, 120)) << "the second run was not won";
    EXPECT_TRUE(recorder->ghost());
    EXPECT_EQ(eng::AtomicFile::Read(ghostFile).bytes, ghost.bytes);
}

TEST(ReplayScenario, ALevelPlayedAfterOthersReplaysAsRecordedInTheSameProgram) {
    test::PlaySession session({false, "smart"});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel());
    game::GameManager* gm = session.gm();
    // Three levels in turn, driven by the bot; the third run is kept.
    for (const char* name : {"Level_01", "Level_04", "Level_03"}) {
        const eng::Handle<game::Level> before(session.level());
        gm->LoadLevel(game::NamedTemplate(name), game::kTemplateLevelIndex);
        ASSERT_TRUE(session.RunUntil([&] { return !before && session.car(); }, 5.0)) << name;
        gm->StartLevel();
        ASSERT_TRUE(
            session.RunUntil([&] { return gm->gameState == game::GameState::EndGame; }, 120.0))
            << name << " had no result";
    }
    const game::Replay recorded = game::LevelRunRecorder::Instance()->replay();
    ASSERT_EQ(recorded.levelName, "Level_03");
    ASSERT_EQ(recorded.outcome, game::ReplayOutcome::Won);
    // The kept best run is that run (the file a fresh program replays).
    const auto kept = game::DecodeReplay(
        eng::AtomicFile::Read(session.root() / game::BestRunFileName("Level_03", ".replay")).bytes);
    ASSERT_TRUE(kept.replay) << kept.error;
    EXPECT_EQ(kept.replay->resultStateHash, recorded.resultStateHash);
    EXPECT_EQ(kept.replay->events, recorded.events);

    // The recorded touches drive the same level again, after all that ran before.
    eng::SceneManager::FindObjectOfType<game::DrivingBot>()->SetEnabled(false);
    gm->StopOnGoingLevel();
    gm->gameState = game::GameState::InMenu;
    eng::GameObject* runs = eng::GameObject::Create("ReplayAgain");
    eng::SceneManager::DontDestroyOnLoad(runs);
    auto* player = runs->AddComponent<game::ReplayPlayer>(recorded, 1000.f);
    player->ApplyCar();
    gm->LoadLevel(game::NamedTemplate(recorded.levelName), game::kTemplateLevelIndex);
    for (int frame = 0; frame < 60 * 120 && !player->finished(); ++frame) {
        game::ReplayPlayer::BeforeFrame();
        session.Frame();
    }
    ASSERT_TRUE(player->finished()) << "the replay had no result";
    EXPECT_EQ(game::ReplayPlayer::exitStatus(), 0)
        << "the replayed run went another way than the recorded one";
    eng::DestroyImmediate(runs);
}

}  // namespace
