// Following a run costs the recorder no heap allocation per frame: in real
// play (the smart bot driving the first level), every allocation made inside
// the recorder's own frame and after-frame calls is counted through a
// replaced global operator new, and a frame without a touch change makes
// none.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "level/level_run.h"
#include "level/main_scene.h"
#include "play_session.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
        g_allocations = 0;
        g_counting = true;
        recorder->Update();
        recorder->LateUpdate();
        g_counting = false;
        if (recorder->replay().events.size() == events) {
            quietAllocations += g_allocations;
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
