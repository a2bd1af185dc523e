// Level runs in the real game: the ghost of the best run drives its recorded
// path frame by frame, a better run replaces the best time and the ghost,
// the win popup's figures (LastRunTime) say so, and the switch turns ghosts off.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/atomic_file.h"
#include "level/ghost_car.h"
#include "level/level_run.h"
#include "level/main_scene.h"
#include "play_session.h"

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

}  // namespace
