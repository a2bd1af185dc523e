// Control of running tweens: Complete vs Kill and their callbacks, pause,
// goto, restart, reuse, lookups by id and target, callbacks that change
// tweens while they run, and handles that outlive their tween.

#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::Tween;
using eng::TweenSequence;

// One eighth is exact in binary, so sums of frames carry no rounding error: eight frames make
// exactly 1 s, and one frame of a 1 s linear tween gives exactly 0.125.
constexpr float kDt = 0.125f;
using Calls = std::vector<std::string>;

// Linear, so a box that starts at 0 holds the elapsed share of the duration. Each callback logs
// its name, which turns the firing order into a list to compare.
Tween Recorded(FloatBox& box, Recorder& rec, float duration = 1.f) {
    return Tween::To(box.Get(), box.Set(), 1.f, duration)
        .SetEase(Ease::Linear)
        .OnStart(rec.Add("start"))
        .OnUpdate(rec.Add("update"))
        .OnStepComplete(rec.Add("step"))
        .OnComplete(rec.Add("complete"))
        .OnKill(rec.Add("kill"));
}

TEST_F(TweenTest, CompleteAndKillCallbackOrder) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> action;
        Calls expected;  // after one frame of play
        float value;
    };
    // Complete jumps to the end value and reports update, step and complete before auto-kill adds
    // kill; a plain Kill leaves the value where the single frame put it, at 0.125.
    const Case cases[] = {
        {"Complete", [](Tween& t) { t.Complete(); }, {"update", "step", "complete", "kill"}, 1.f},
        {"Kill", [](Tween& t) { t.Kill(); }, {"kill"}, 0.125f},
        {"Kill(complete)",
         [](Tween& t) { t.Kill(true); },
         {"update", "step", "complete", "kill"},
         1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatBox box;
        Recorder rec;
        Tween t = Recorded(box, rec);
        engine.RunFrames(1, kDt);
        EXPECT_EQ(rec.calls, (Calls{"start", "update"}));
        rec.calls.clear();
        c.action(t);
        EXPECT_EQ(rec.calls, c.expected);
        EXPECT_EQ(box.value, c.value);
        EXPECT_FALSE(t.IsActive());
        c.action(t);  // a second call on the dead handle does nothing
        EXPECT_EQ(rec.calls, c.expected);
    }
}

TEST_F(TweenTest, CompleteDuringTheDelayReadsStartValuesFirst) {
    FloatBox box;
    box.value = 0.5f;
    Recorder rec;
    Tween t = Recorded(box, rec).SetDelay(1.f);
    engine.RunFrames(2, kDt);
    // Only 0.25 s of the 1 s delay has passed, so the tween has not started; Complete therefore
    // has to fire start itself before the ending callbacks.
    EXPECT_TRUE(rec.calls.empty());
    t.Complete();
    EXPECT_EQ(rec.calls, (Calls{"start", "update", "step", "complete", "kill"}));
    EXPECT_EQ(box.value, 1.f);
}

TEST_F(TweenTest, InfiniteLoopsIgnoreComplete) {
    FloatBox box;
    Recorder rec;
    Tween t = Recorded(box, rec).SetLoops(-1);
    engine.RunFrames(4, kDt);
    rec.calls.clear();
    // Endless loops have no end to jump to, so Complete changes nothing and the tween plays on;
    // Kill(true) below likewise skips the completion and only kills.
    t.Complete();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(Tween::CompleteById(""), 0);  // infinite tweens are not counted as completed
    t.Kill(true);
    EXPECT_EQ(rec.calls, (Calls{"kill"}));
}

TEST_F(TweenTest, KeptTweenCanBeRestarted) {
    FloatBox box;
    Recorder rec;
    // Delay and duration together fill the four frames (0.25 s + 0.25 s). Without auto-kill the
    // finished tween stays active, so the handle can restart it.
    Tween t = Recorded(box, rec, 0.25f).SetAutoKill(false).SetDelay(0.25f);
    engine.RunFrames(4, kDt);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(box.value, 1.f);
    t.Play();  // a completed tween does not resume
    EXPECT_FALSE(t.IsPlaying());

    rec.calls.clear();
    box.value = 7.f;  // start values of the first start are kept
    // Skips the delay and writes the stored start value 0 at once, replacing the 7; the next frame
    // is then 0.125 / 0.25 = 0.5 of the way.
    t.Restart(false);
    EXPECT_EQ(box.value, 0.f);
    engine.RunFrames(1, kDt);
    EXPECT_EQ(rec.calls, (Calls{"start", "update"}));
    EXPECT_FLOAT_EQ(box.value, 0.5f);
    rec.calls.clear();
    t.Restart();  // with the delay again: nothing starts before it has passed
    engine.RunFrames(1, kDt);
    EXPECT_EQ(box.value, 0.f);
    EXPECT_TRUE(rec.calls.empty());
    engine.RunFrames(3, kDt);  // starts as the delay ends (at 0.25 s), ends at 0.5 s
    EXPECT_EQ(box.value, 1.f);
    // The second frame after Restart ends the delay and updates at elapsed 0, the third reaches
    // 0.5 and the fourth 1, hence three updates. No kill follows because auto-kill is off.
    EXPECT_EQ(rec.calls, (Calls{"start", "update", "update", "update", "step", "complete"}));
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PauseGotoAndPlay) {
    FloatBox box;
    Recorder rec;
    Tween t = Recorded(box, rec);
    engine.RunFrames(2, kDt);
    t.Pause();
    engine.RunFrames(2, kDt);
    EXPECT_FLOAT_EQ(box.value, 0.25f);
    t.TogglePause();
    engine.RunFrames(2, kDt);
    EXPECT_FLOAT_EQ(box.value, 0.5f);

    rec.calls.clear();
    t.Goto(0.125f);  // silent, and pauses
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FLOAT_EQ(box.value, 0.125f);
    EXPECT_FALSE(t.IsPlaying());
    t.Goto(0.75f, true);
    engine.RunFrames(1, kDt);
    EXPECT_FLOAT_EQ(box.value, 0.875f);
    t.Goto(5.f);  // past the end: completes
    // The first update is from the frame played after the jump to 0.75; the rest come from the
    // jump past the end.
    EXPECT_EQ(rec.calls, (Calls{"update", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, LookupsByIdAndTarget) {
    FloatBox a, b, c;
    int target = 0;
    Tween ta = Tween::To(a.Get(), a.Set(), 1.f, 1.f).SetId("hud");
    Tween::To(b.Get(), b.Set(), 1.f, 1.f).SetId("hud").SetTarget(&target);
    Tween::To(c.Get(), c.Set(), 1.f, 1.f).SetTarget(&target);
    EXPECT_TRUE(Tween::IsTweening(&target));
    EXPECT_EQ(Tween::PauseByTarget(&target), 2);
    EXPECT_FALSE(Tween::IsTweening(&target));
    EXPECT_EQ(Tween::PlayById("hud"), 2);
    // The third tween is still paused, as it has no id for PlayById to find, yet completing by
    // target reaches it as well. Auto-kill then removes both completed tweens, leaving one with
    // the id.
    EXPECT_EQ(Tween::CompleteByTarget(&target), 2);
    EXPECT_EQ(b.value, 1.f);
    EXPECT_EQ(c.value, 1.f);
    EXPECT_EQ(Tween::KillById("hud"), 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(Tween::KillById("hud"), 0);
    Tween::To(a.Get(), a.Set(), 1.f, 1.f);
    EXPECT_EQ(Tween::KillAll(), 1);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    FloatBox a, b, c;
    Recorder rec;
    Tween created;
    Tween ta;
    ta = Tween::To(a.Get(), a.Set(), 1.f, 1.f)
             .OnUpdate([&] {
                 rec.calls.push_back("update");
                 ta.Kill();  // kills itself from inside its own callback
             })
             .OnComplete(rec.Add("complete"));
    // Completes in the first update and starts another tween: that one first
    // runs in the next update.
    Tween::To(b.Get(), b.Set(), 1.f, 0.1f).OnComplete([&] {
        created = Tween::To(c.Get(), c.Set(), 1.f, 1.f)
                      .SetEase(Ease::Linear)
                      .OnStart(rec.Add("created start"));
    });
    engine.RunFrames(1, kDt);
    EXPECT_EQ(rec.calls, (Calls{"update"}));
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(created.IsActive());
    EXPECT_EQ(c.value, 0.f);
    engine.RunFrames(1, kDt);
    // No second update and no complete from the first tween: killing itself stopped it for good.
    // The tween created during the last frame starts only now.
    EXPECT_EQ(rec.calls, (Calls{"update", "created start"}));
    EXPECT_FLOAT_EQ(c.value, 0.125f);
}

TEST_F(TweenTest, TweenRestartsItselfFromItsCompletion) {
    // The decor mover: when the move completes it starts again from the start.
    FloatBox box;
    int completions = 0;
    Tween t;
    t = Tween::To(box.Get(), box.Set(), 1.f, 0.25f)
            .SetEase(Ease::Linear)
            .SetAutoKill(false)
            .OnComplete([&] {
                ++completions;
                t.Restart();
            });
    // Each pass takes 0.25 / 0.125 = 2 frames, so ten frames complete five times, the tenth also
    // restarting; one more frame gives 0.5.
    engine.RunFrames(2 * 5, kDt);
    EXPECT_EQ(completions, 5);
    EXPECT_TRUE(t.IsPlaying());
    engine.RunFrames(1, kDt);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
}

TEST_F(TweenTest, TimingOptionsAreFixedOnceStarted) {
    FloatBox box;
    Tween t = Tween::To(box.Get(), box.Set(), 1.f, 1.f).SetEase(Ease::Linear);
    engine.RunFrames(1, kDt);
    t.SetDelay(5.f).SetLoops(3);
    EXPECT_EQ(t.Delay(), 0.f);
    EXPECT_EQ(t.Loops(), 1);
    t.SetEase(Ease::InQuad);  // the ease may change on the fly
    engine.RunFrames(3, kDt);
    // Four frames make 0.5 s, and InQuad gives 0.5² = 0.25 where linear would give 0.5; the late
    // delay and loops left the timing alone.
    EXPECT_FLOAT_EQ(box.value, 0.25f);
}

TEST_F(TweenTest, DeadHandlesAreSafe) {
    Tween none;
    TweenSequence noSeq;
    EXPECT_FALSE(none.IsActive());
    // Chained calls on an empty handle must keep returning something usable, and none of them may
    // create a tween, as the count at the end checks.
    none.SetDelay(1.f).SetLoops(2).SetEase(Ease::InBack).OnComplete([] {}).SetId("x");
    none.Play();
    none.Restart();
    none.Goto(1.f);
    none.Complete();
    none.Kill(true);
    noSeq.Append(none).AppendInterval(1.f).AppendCallback([] {});
    EXPECT_EQ(none.Duration(), 0.f);
    EXPECT_EQ(noSeq.Elapsed(), 0.f);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST(TweenModuleTest, HandlesDoNotMatchTweensOfALaterModule) {
    eng::Engine engine;
    FloatBox box;
    Tween old;
    {
        eng::TweenModule first;
        engine.AddModule(&first);
        old = Tween::To(box.Get(), box.Set(), 1.f, 1.f);
        EXPECT_TRUE(old.IsActive());
    }
    EXPECT_FALSE(old.IsActive());
    eng::TweenModule second;
    engine.AddModule(&second);
    Tween fresh = Tween::To(box.Get(), box.Set(), 1.f, 1.f);  // reuses slot 0
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(old.IsActive());
    // Both handles refer to the same slot, so a kill through the old one must not reach the tween
    // now living there.
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    engine.RunFrames(60);
    EXPECT_EQ(box.value, 1.f);
}

}  // namespace
}  // namespace tween_test
