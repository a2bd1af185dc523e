// Sequences: timeline layout, start values of nested tweens, loops (with the
// sequence's delay in every loop), callbacks, nesting and ownership.

#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::LoopType;
using eng::Tween;
using eng::TweenSequence;
using eng::Vec3;

constexpr float kDt = 0.125f;

Tween Linear(FloatBox& box, float end, float duration) {
    return Tween::To(box.Get(), box.Set(), end, duration).SetEase(Ease::Linear);
}

TEST_F(TweenTest, AppendJoinInsertLayout) {
    FloatBox a, b, c, d;
    std::vector<std::pair<std::string, float>> starts;
    TweenSequence seq = TweenSequence::Create();
    auto record = [&](const char* name) {
        return [&, name] { starts.emplace_back(name, seq.Elapsed()); };
    };
    seq.Append(Linear(a, 1.f, 1.f).OnStart(record("a")))
        .Join(Linear(b, 1.f, 0.5f).OnStart(record("b")))    // with a
        .Append(Linear(c, 1.f, 0.5f).OnStart(record("c")))  // after a
        .Insert(0.25f, Linear(d, 1.f, 0.25f).OnStart(record("d")))
        .AppendInterval(0.5f)
        .AppendCallback(record("end"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.f);

    engine.RunFrames(3, kDt);  // 0.375 s
    EXPECT_FLOAT_EQ(a.value, 0.375f);
    EXPECT_FLOAT_EQ(b.value, 0.75f);
    EXPECT_FLOAT_EQ(d.value, 0.5f);
    EXPECT_EQ(c.value, 0.f);
    engine.RunFrames(13, kDt);  // 2 s: the end
    EXPECT_EQ(a.value, 1.f);
    EXPECT_EQ(c.value, 1.f);
    const std::vector<std::pair<std::string, float>> expected = {
        {"a", 0.125f}, {"b", 0.125f}, {"d", 0.25f}, {"c", 1.f}, {"end", 2.f}};
    EXPECT_EQ(starts, expected);  // each seen in the update that reached it
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, PrependShiftsTheTimeline) {
    FloatBox a, b;
    TweenSequence seq = TweenSequence::Create();
    seq.Append(Linear(a, 1.f, 0.5f)).PrependInterval(0.25f).Prepend(Linear(b, 1.f, 0.25f));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.f);
    seq.Goto(0.25f);
    EXPECT_EQ(b.value, 1.f);
    EXPECT_EQ(a.value, 0.f);
    seq.Goto(0.75f);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
}

TEST_F(TweenTest, NestedTweenReadsItsStartWhenReached) {
    // The button's press: 1 → 1.1 (out cubic), then → 1.0 (out bounce).
    eng::GameObject* go = eng::GameObject::Create("button");
    eng::Transform* t = go->transform();
    TweenSequence::Create()
        .Append(Tween::Scale(t, 1.1f, 0.05f).SetEase(Ease::OutCubic))
        .Append(Tween::Scale(t, 1.f, 0.05f).SetEase(Ease::OutBounce));
    engine.RunFrames(2, 0.025f);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.1f);
    engine.RunFrames(1, 0.025f);
    EXPECT_GT(t->localScale().x, 1.f);
    EXPECT_LT(t->localScale().x, 1.1f);
    engine.RunFrames(1, 0.025f);
    EXPECT_EQ(t->localScale(), Vec3(1.f));
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, SequenceDelayRepeatsWithEveryLoop) {
    FloatBox a;
    int steps = 0;
    TweenSequence seq =
        TweenSequence::Create().SetDelay(0.25f).Append(Linear(a, 1.f, 0.25f)).SetLoops(3);
    seq.OnStepComplete([&] { ++steps; });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    // Each loop: 0.25 s of delay, then the tween; a new loop restarts at once.
    const float expected[] = {0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.5f, 1.f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        engine.RunFrames(1, kDt);
        EXPECT_FLOAT_EQ(a.value, expected[i]) << "frame " << i;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, InfiniteSequenceKeepsLooping) {
    FloatBox a;
    int callbacks = 0, steps = 0, completes = 0;
    TweenSequence seq = TweenSequence::Create()
                            .Append(Linear(a, 1.f, 0.25f))
                            .AppendCallback([&] { ++callbacks; })
                            .AppendInterval(0.25f)
                            .SetLoops(-1)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completes; });
    EXPECT_EQ(seq.Duration(), eng::kInfinity);
    constexpr float dt = 1.f / 64.f;
    engine.RunFrames(32 * 100, dt);  // 100 loops of 0.5 s
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(callbacks, 100);
    engine.RunFrames(8, dt);  // half-way through the tween of loop 101
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_TRUE(seq.IsPlaying());

    // Complete has no end to jump to: nothing happens.
    seq.Complete();
    EXPECT_TRUE(seq.IsPlaying());
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_EQ(completes, 0);
    engine.RunFrames(8, dt);
    EXPECT_EQ(a.value, 1.f);
    EXPECT_EQ(callbacks, 101);

    // Kill with completion on an infinite loop is a plain kill.
    seq.Kill(true);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, YoyoSequencePlaysBackwardsAndPassesCallbacksBothWays) {
    FloatBox a;
    std::vector<float> seen;
    TweenSequence seq = TweenSequence::Create()
                            .Append(Linear(a, 1.f, 0.5f))
                            .InsertCallback(0.25f, [&] { seen.push_back(a.value); })
                            .SetLoops(2, LoopType::Yoyo);
    engine.RunFrames(5, kDt);
    EXPECT_EQ(seen.size(), 1u);
    engine.RunFrames(1, kDt);  // 0.75 s: on the way back, passing 0.25 again
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_EQ(seen.size(), 2u);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(a.value, 0.f);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, GotoBackwardsAcrossLoopsRebuildsTheState) {
    // Two children on one value: the later one must win wherever the playhead lands.
    FloatBox a, b;
    int callbacks = 0;
    TweenSequence seq = TweenSequence::Create()
                            .Append(Linear(a, 1.f, 0.5f))
                            .Append(Tween::To(a.Get(), a.Set(), 3.f, 0.5f).SetEase(Ease::Linear))
                            .Join(Linear(b, 2.f, 0.25f))
                            .AppendCallback([&] { ++callbacks; })
                            .SetLoops(3, LoopType::Yoyo);
    seq.Goto(2.25f);  // loop 2 (forward), 0.25 s in
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_EQ(b.value, 0.f);
    seq.Goto(1.25f);  // loop 1 runs backwards: 0.75 s of content
    EXPECT_FLOAT_EQ(a.value, 2.f);
    EXPECT_FLOAT_EQ(b.value, 2.f);
    seq.Goto(0.25f);  // back in loop 0: rebuilt from the start
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_EQ(b.value, 0.f);
    EXPECT_EQ(callbacks, 0);  // Goto is silent
    EXPECT_FALSE(seq.IsPlaying());
    seq.Goto(0.25f, true);
    engine.RunFrames(6, kDt);  // reaches the end of loop 0
    EXPECT_EQ(a.value, 3.f);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TweenTest, RepeatingStarAnimation) {
    // Three stars: at 0.05·i shrink to 0 over 0.1 s, at 0.05·i + 0.1 grow back
    // over 1.5 s (elastic out, amplitude 1.3); a 1 s pause; forever.
    std::vector<eng::GameObject*> stars;
    TweenSequence seq = TweenSequence::Create();
    for (int i = 0; i < 3; ++i) {
        stars.push_back(eng::GameObject::Create("star"));
        eng::Transform* t = stars.back()->transform();
        seq.Insert(0.05f * i, Tween::Scale(t, 0.f, 0.1f));
        seq.Insert(0.05f * i + 0.1f, Tween::Scale(t, 1.f, 1.5f).SetEase(Ease::OutElastic, 1.3f));
    }
    seq.AppendInterval(1.f).SetLoops(-1);
    EXPECT_FLOAT_EQ(seq.Duration(false), 2.7f);
    engine.RunFrames(1, 1.f / 60.f);
    for (int loop = 0; loop < 5; ++loop) {
        const float start = 2.7f * loop;
        seq.Goto(start + 0.1f, true);  // star 0 just vanished, star 2 is still whole
        EXPECT_NEAR(stars[0]->transform()->localScale().x, 0.f, 1e-4f) << "loop " << loop;
        EXPECT_NEAR(stars[2]->transform()->localScale().x, 1.f, 1e-4f) << "loop " << loop;
        seq.Goto(start + 2.2f, true);  // the pause: everyone back at full size
        for (eng::GameObject* star : stars) EXPECT_EQ(star->transform()->localScale(), Vec3(1.f));
    }
    EXPECT_TRUE(seq.IsPlaying());
}

TEST_F(TweenTest, NestedSequencesAndOwnership) {
    FloatBox a, b, c;
    Recorder rec;
    Tween inner1 = Linear(a, 1.f, 0.25f).OnKill(rec.Add("a killed"));
    TweenSequence inner = TweenSequence::Create().Append(inner1).Append(Linear(b, 1.f, 0.25f));
    TweenSequence outer =
        TweenSequence::Create().Append(Linear(c, 1.f, 0.25f)).Append(inner).SetLoops(2);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    EXPECT_TRUE(inner.IsNested());

    // Nested tweens are driven only by their sequence.
    inner1.Pause();
    inner.Kill();
    inner1.Complete();
    EXPECT_TRUE(inner.IsActive());
    engine.RunFrames(3, kDt);  // 0.375 s: c done, a half-way
    EXPECT_EQ(c.value, 1.f);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_EQ(b.value, 0.f);
    engine.RunFrames(4, kDt);  // 0.875 s: second loop restarted everything
    EXPECT_FLOAT_EQ(c.value, 0.5f);
    EXPECT_EQ(a.value, 0.f);
    EXPECT_EQ(b.value, 0.f);

    outer.Kill();
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(inner1.IsActive());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a killed"}));
}

TEST_F(TweenTest, SequenceIsBuiltBeforeItStarts) {
    FloatBox a, b;
    Tween started = Linear(b, 1.f, 1.f);
    TweenSequence seq = TweenSequence::Create().Append(Linear(a, 1.f, 0.5f));
    engine.RunFrames(1, kDt);
    seq.Append(Linear(a, 0.f, 0.5f));         // too late: refused
    TweenSequence::Create().Append(started);  // a running tween cannot be adopted
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
    EXPECT_FALSE(started.IsNested());
    TweenSequence fresh = TweenSequence::Create();
    fresh.Append(fresh);  // never itself
    EXPECT_FALSE(fresh.IsNested());
    EXPECT_EQ(fresh.Duration(), 0.f);
}

}  // namespace
}  // namespace tween_test
