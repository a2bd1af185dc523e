/*
 * Checks how coroutine sequences start, wait, nest and stop. Runner's sequences append to its log
 * whenever they get past a wait, and each test starts one, ticks the engine and compares the log.
 * A sequence belongs to the component that starts it, so deactivating or destroying the object
 * ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace {

class Runner : public eng::Component {
public:
    std::vector<std::string> log;

    eng::Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Logging the frame number shows in which frame the body resumed, not just how often.
            log.push_back("frame " + std::to_string(eng::Time::frameCount()));
            co_await eng::WaitFrame();
        }
        log.push_back("done");
    }
    eng::Sequence Seconds(float s) {
        co_await eng::WaitSeconds(s);
        log.push_back("scaled");
    }
    eng::Sequence RealSeconds(float s) {
        co_await eng::WaitRealSeconds(s);
        log.push_back("real");
    }
    // The sequence keeps the pointer across frames, so the flag must outlive the wait.
    eng::Sequence Until(bool* flag) {
        co_await eng::WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    eng::Sequence Child() {
        log.push_back("child in");
        co_await eng::WaitFrame();
        log.push_back("child out");
    }
    eng::Sequence Parent() {
        log.push_back("parent in");
        // Awaiting another sequence suspends this one until the child has run to its end.
        co_await Child();
        log.push_back("parent out");
    }
    eng::Sequence DeactivateSelf() {
        co_await eng::WaitFrame();
        gameObject()->SetActive(false);
        log.push_back("after deactivate");  // still runs: the stop takes effect at the next wait
        co_await eng::WaitFrame();
        log.push_back("never");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so the engine must stay first: the object
    // below is created while the fixture is being constructed.
    eng::Engine engine;
    eng::GameObject* go = eng::GameObject::Create("S");
    Runner* r = go->AddComponent<Runner>();
};

TEST_F(SequenceTest, StartsAtOnceThenOncePerFrame) {
    r->StartSequence(r->Frames(2));
    // No tick has happened yet: starting a sequence runs its body up to the first wait at once.
    EXPECT_EQ(r->log, (std::vector<std::string>{"frame 0"}));
    engine.Tick(1.f / 60.f);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"frame 0", "frame 1", "done"}));
}

TEST_F(SequenceTest, ScaledWaitFreezesAtTimeScaleZeroWhileRealWaitRuns) {
    r->StartSequence(r->Seconds(0.5f));
    r->StartSequence(r->RealSeconds(0.5f));
    eng::Time::SetTimeScale(0.f);
    // Sixty frames are one real second, enough for the real wait, while the scaled clock has not
    // moved at all.
    engine.RunFrames(60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
    eng::Time::SetTimeScale(1.f);
    // 29 frames make about 0.483 s of scaled time, just short of 0.5. Two more reach 0.517 s,
    // which leaves a frame of slack for rounding.
    engine.RunFrames(29);
    EXPECT_EQ(r->log.size(), 1u);
    engine.RunFrames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(SequenceTest, WaitUntilPollsEveryFrame) {
    bool flag = false;
    r->StartSequence(r->Until(&flag));
    engine.RunFrames(3);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
}

TEST_F(SequenceTest, NestedSequenceRunsToItsEnd) {
    auto h = r->StartSequence(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent in", "child in"}));
    EXPECT_TRUE(h.running());
    engine.Tick(1.f / 60.f);
    // The parent goes on in the same tick in which the child ends, without losing a frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent in", "child in", "child out", "parent out"}));
    EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, StopsWhenObjectDeactivatedAndDoesNotResumeOnReactivation) {
    auto h = r->StartSequence(r->Frames(100));
    engine.RunFrames(2);
    go->SetActive(false);
    // The handle reports the stop at once, before any tick.
    EXPECT_FALSE(h.running());
    go->SetActive(true);
    engine.RunFrames(5);
    // One entry from the start and two from the ticks; the five frames after reactivation add
    // none.
    EXPECT_EQ(r->log.size(), 3u);
}

TEST_F(SequenceTest, SelfDeactivationStopsAtTheNextWait) {
    r->StartSequence(r->DeactivateSelf());
    engine.RunFrames(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"after deactivate"}));
}

TEST_F(SequenceTest, HandleStopsOneAndInactiveObjectRefuses) {
    auto a = r->StartSequence(r->Frames(100));
    auto b = r->StartSequence(r->Frames(100));
    a.Stop();
    EXPECT_FALSE(a.running());
    // Two runs of the same method are independent, so stopping one handle leaves the other running
    // until the object is destroyed.
    EXPECT_TRUE(b.running());
    eng::Destroy(go);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(b.running());

    eng::GameObject* off = eng::GameObject::Create("Off");
    off->SetActive(false);
    auto* r2 = off->AddComponent<Runner>();
    eng::LogCapture capture;
    // Starting on an inactive object still returns a usable handle, one that is not running, and
    // logs the refusal.
    auto none = r2->StartSequence(r2->Frames(1));
    EXPECT_FALSE(none.running());
    EXPECT_TRUE(capture.Contains("inactive"));
}

}  // namespace
