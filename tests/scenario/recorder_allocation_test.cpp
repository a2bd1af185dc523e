// Following a run costs the recorder no heap allocation per frame: in real
// play (the smart bot driving the first level), every allocation made inside
// the recorder's own frame and after-frame calls is counted through a
// replaced global operator new, and a frame without a touch change makes
// none.

#include <gtest/gtest.h>

#include "../../bench/allocation_counter.h"  // once in this program
#include "level/level_run.h"
#include "level/main_scene.h"
#include "play_session.h"

namespace {

TEST(RecorderAllocations, AFrameWithoutATouchChangeAllocatesNothing) {
    test::PlaySession session({false, "smart"});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel());
    const game::MainSceneOptions& options = game::mainSceneOptions();
    if (options.startLevel)
        options.startLevel();
    else
        session.gm()->StartLevel();
    session.Frame();
    game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->runStarted());
    // The engine no longer calls the recorder: the test does, right after
    // each frame, with the counter on for just those two calls.
    recorder->SetEnabled(false);
    long quietAllocations = 0, quietFrames = 0, touchFrames = 0;
    for (int i = 0; i < 3000 && session.gm()->gameState == game::GameState::InGame; ++i) {
        session.Frame();
        const size_t events = recorder->replay().events.size();
        const long long before = bench::AllocationCount();
        recorder->Update();
        recorder->LateUpdate();
        const long long made = bench::AllocationCount() - before;
        if (recorder->replay().events.size() == events) {
            quietAllocations += made;
            ++quietFrames;
        } else {
            ++touchFrames;
        }
    }
    recorder->SetEnabled(true);
    EXPECT_GT(quietFrames, 600) << "the run was too short to say";
    EXPECT_GT(touchFrames, 0) << "the bot never pressed: nothing was recorded";
    EXPECT_EQ(quietAllocations, 0) << "allocations in " << quietFrames << " quiet frames";
    // The calls did their work: a pose for every frame they followed.
    EXPECT_GE(static_cast<long>(recorder->path().size()), quietFrames + touchFrames);
}

}  // namespace
