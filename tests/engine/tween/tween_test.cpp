// Value tweens: eases and loops applied to values, start values, relative
// ends, clocks, owners, rotations and punches.

#include <cmath>

#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::LoopType;
using eng::RotateMode;
using eng::Tween;
using eng::Vec3;

constexpr float kDt = 0.125f;  // exact in binary: frame counts hit loop ends exactly

// Four frames are 0.5 s: the linear tween gives 10 · 0.5 = 5, the default OutQuad 10 · (1 − 0.5²)
// = 7.5. Once finished, a handle also converts to false, as checked on b.
TEST_F(TweenTest, FloatTweenFollowsItsEaseAndDiesOnCompletion) {
    FloatBox linear, outQuad;
    Tween a = Tween::To(linear.Get(), linear.Set(), 10.f, 1.f).SetEase(Ease::Linear);
    Tween b = Tween::To(outQuad.Get(), outQuad.Set(), 10.f, 1.f);  // default ease OutQuad
    engine.RunFrames(4, kDt);
    EXPECT_FLOAT_EQ(linear.value, 5.f);
    EXPECT_FLOAT_EQ(outQuad.value, 7.5f);
    EXPECT_TRUE(a.IsPlaying());
    engine.RunFrames(4, kDt);
    EXPECT_EQ(linear.value, 10.f);
    EXPECT_EQ(outQuad.value, 10.f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b);
    EXPECT_EQ(tweens.activeCount(), 0);
}

struct LoopCase {
    int loops;
    LoopType type;
    float at1_25;  // value after 1.25 s
    float final;
};

// One loop takes 1 s, so at 1.25 s the second loop is at 0.25. Restart shows 0.25, Yoyo is on its
// way back at 1 − 0.25 = 0.75, and Incremental adds the finished loop: 1.25. Yoyo ends at 0 after
// two loops and at 1 after three. The single loop is already over and holds its end value.
TEST_F(TweenTest, LoopTypesTable) {
    const LoopCase cases[] = {
        {3, LoopType::Restart, 0.25f, 1.f}, {2, LoopType::Yoyo, 0.75f, 0.f},
        {3, LoopType::Yoyo, 0.75f, 1.f},    {3, LoopType::Incremental, 1.25f, 3.f},
        {1, LoopType::Restart, 1.f, 1.f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
        FloatBox box;
        Recorder rec;
        Tween t = Tween::To(box.Get(), box.Set(), 1.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete(rec.Add("step"))
                      .OnComplete(rec.Add("complete"));
        EXPECT_FLOAT_EQ(t.Duration(), static_cast<float>(c.loops));
        engine.RunFrames(10, kDt);
        EXPECT_FLOAT_EQ(box.value, c.at1_25);
        // With the ten frames above this runs 1.25 s past the end, so the surplus frames must add
        // neither a step nor a second completion. The last loop reports its step too, before
        // complete.
        engine.RunFrames(8 * c.loops, kDt);
        EXPECT_EQ(box.value, c.final);
        std::vector<std::string> expected(static_cast<size_t>(c.loops), "step");
        expected.push_back("complete");
        EXPECT_EQ(rec.calls, expected);
        EXPECT_FALSE(t.IsActive());
    }
}

// The delay takes four frames. The value becomes 4 after two of them, and the last four frames
// bring the tween half way: 4 + (10 − 4) · 0.5 = 7. A start read at creation would give 1 + 9 ·
// 0.5 = 5.5.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    FloatBox box;
    box.value = 1.f;
    Tween::To(box.Get(), box.Set(), 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(box.value, 1.f);  // still in the delay: untouched
    box.value = 4.f;            // moved by someone else before the tween starts
    engine.RunFrames(6, kDt);   // 0.5 s into the tween
    EXPECT_FLOAT_EQ(box.value, 7.f);
}

TEST_F(TweenTest, RelativeEndIsAChangeFromTheStart) {
    FloatBox box;
    box.value = 2.f;
    // The end is 2 + 3 = 5; read as an absolute end it would be 3.
    Tween::To(box.Get(), box.Set(), 3.f, 0.5f).SetRelative();
    engine.RunFrames(4, kDt);
    EXPECT_EQ(box.value, 5.f);
}

// SetUpdate(true) puts b on the unscaled clock, so two frames bring it half way through its 0.5 s
// even at time scale 0. The scaled tween must stay alive with no elapsed time and pick up again
// when the scale returns.
TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroScaledOnesFreeze) {
    eng::Time::SetTimeScale(0.f);
    FloatBox scaled, unscaled;
    Tween a = Tween::To(scaled.Get(), scaled.Set(), 1.f, 0.5f).SetEase(Ease::Linear);
    Tween b =
        Tween::To(unscaled.Get(), unscaled.Set(), 1.f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(scaled.value, 0.f);
    EXPECT_FLOAT_EQ(unscaled.value, 0.5f);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(unscaled.value, 1.f);
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(a.Elapsed(), 0.f);
    eng::Time::SetTimeScale(0.5f);
    // At scale 0.5 four frames give 4 · 0.125 · 0.5 = 0.25 s, half of the duration.
    engine.RunFrames(4, kDt);
    EXPECT_FLOAT_EQ(scaled.value, 0.5f);
    eng::Time::SetTimeScale(1.f);
}

class Owner : public eng::Component {};

// A link ends its tween without calling OnKill or OnComplete. Tween b hangs on the component and a
// on the whole object, so destroying the component must stop b alone.
TEST_F(TweenTest, TweenLinkedToADestroyedOwnerStopsSilently) {
    eng::GameObject* go = eng::GameObject::Create("owner");
    Owner* component = go->AddComponent<Owner>();
    FloatBox byObject, byComponent;
    Recorder rec;
    Tween a = Tween::To(byObject.Get(), byObject.Set(), 1.f, 1.f)
                  .SetLink(go)
                  .OnComplete(rec.Add("complete"))
                  .OnKill(rec.Add("kill"));
    Tween b = Tween::To(byComponent.Get(), byComponent.Set(), 1.f, 1.f)
                  .SetLink(component)
                  .OnKill(rec.Add("kill"));
    engine.RunFrames(2, kDt);
    eng::Destroy(component);
    engine.RunFrames(1, kDt);  // the destroy happens at the end of this frame
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    const float frozen = byComponent.value;
    eng::Destroy(go);
    engine.RunFrames(1, kDt);
    const float last = byObject.value;
    // Ten frames are 1.25 s, more than the one-second tweens had left. A setter that was still
    // being called would show up as a changed value.
    engine.RunFrames(10, kDt);
    EXPECT_EQ(byObject.value, last);
    EXPECT_EQ(byComponent.value, frozen);
    EXPECT_LT(last, 1.f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(tweens.activeCount(), 0);
}

// No SetLink is called here: the transform shortcuts tie themselves to their object. The
// destruction happens between two frames, so the move handle has to read as dead before any
// further update.
TEST_F(TweenTest, TransformTweensDieWithTheirObject) {
    eng::GameObject* go = eng::GameObject::Create("box");
    eng::Transform* t = go->transform();
    Tween move = Tween::LocalMove(t, Vec3(5.f, 0.f, 0.f), 1.f);
    Tween punch = Tween::PunchScale(t, Vec3(0.5f), 1.f);
    engine.RunFrames(2, kDt);
    eng::DestroyImmediate(go);
    EXPECT_FALSE(move.IsActive());  // the handle notices at once
    engine.RunFrames(4, kDt);       // and no setter touches the dead transform
    EXPECT_FALSE(punch.IsActive());
    punch.Complete();  // no-op on a dead handle
    EXPECT_EQ(Tween::KillByTarget(t), 0);
}

TEST_F(TweenTest, TransformShortcutsWorkInWorldAndLocalSpace) {
    eng::GameObject* parent = eng::GameObject::Create("parent");
    parent->transform()->SetPosition(Vec3(10.f, 0.f, 0.f));
    eng::GameObject* child = eng::GameObject::Create("child", parent->transform());
    eng::Transform* t = child->transform();
    t->SetLocalPosition(Vec3(0.f, 1.f, 2.f));

    // The child starts at world (10, 1, 2), so world (12, 1, 2) is local (2, 1, 2) under the
    // parent at x = 10.
    Tween::Move(t, Vec3(12.f, 1.f, 2.f), 0.5f);
    engine.RunFrames(4, kDt);
    EXPECT_LT(glm::length(t->localPosition() - Vec3(2.f, 1.f, 2.f)), 1e-5f);

    // Three tweens share one transform, so the X and Y moves must leave the other axes alone;
    // writing back a whole start position would undo the other move. MoveY is in world space, but
    // the parent sits at y = 0, so local y ends at −3 too.
    Tween::LocalMoveX(t, 5.f, 0.5f);
    Tween::MoveY(t, -3.f, 0.5f);
    Tween::Scale(t, 2.f, 0.5f);
    engine.RunFrames(4, kDt);
    EXPECT_LT(glm::length(t->localPosition() - Vec3(5.f, -3.f, 2.f)), 1e-5f);
    EXPECT_EQ(t->localScale(), Vec3(2.f));
}

// The setter takes a whole colour, so the tween must combine its alpha with the current red, green
// and blue. Reusing the colour read at the start would turn red back to 0.2.
TEST_F(TweenTest, AlphaTweenLeavesTheOtherChannelsAlone) {
    eng::Color color(0.2f, 0.4f, 0.6f, 1.f);
    Tween::ToAlpha([&] { return color; }, [&](eng::Color c) { color = c; }, 0.f, 1.f)
        .SetEase(Ease::Linear);
    engine.RunFrames(4, kDt);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    color.r = 1.f;  // recoloured while fading
    engine.RunFrames(4, kDt);
    EXPECT_EQ(color, eng::Color(1.f, 0.4f, 0.6f, 0.f));
}

// The value tween lasts two frames, giving 3 and 4, and the third frame adds nothing. The delayed
// call is due in the fourth frame, at 0.5 s, and must not repeat.
TEST_F(TweenTest, VirtualValueAndDelayedCall) {
    std::vector<float> values;
    Tween::Value(2.f, 4.f, 0.25f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    int calls = 0;
    Tween::DelayedCall(0.5f, [&] { ++calls; });
    engine.RunFrames(3, kDt);
    EXPECT_EQ(values, (std::vector<float>{3.f, 4.f}));
    EXPECT_EQ(calls, 0);
    engine.RunFrames(1, kDt);
    EXPECT_EQ(calls, 1);
    engine.RunFrames(8, kDt);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, EmptyAccessorsAreIgnoredNotCalled) {
    // Used to throw std::bad_function_call on the first update.
    FloatBox box;
    Tween noGetter = Tween::To(std::function<float()>(), box.Set(), 10.f, 0.5f).SetEase(Ease::Linear);
    Tween noSetter = Tween::To(box.Get(), std::function<void(float)>(), 10.f, 0.5f);
    engine.RunFrames(8, kDt);
    EXPECT_EQ(box.value, 10.f);  // from 0 (no start value read) to the end
    EXPECT_FALSE(noGetter.IsActive());
    EXPECT_FALSE(noSetter.IsActive());
}

// The curve gives progress 0 → 1 → 0, so the scale peaks at 1.3 half way and ends at 1. Completion
// must apply the curve's last value, not jump to the tween's end value.
TEST_F(TweenTest, CurveEaseShapesTheProgress) {
    eng::Curve bounce;
    bounce.AddKey(0.f, 0.f);
    bounce.AddKey(0.5f, 1.f);
    bounce.AddKey(1.f, 0.f);
    eng::GameObject* go = eng::GameObject::Create("badge");
    Tween::Scale(go->transform(), 1.3f, 1.f).SetEase(bounce);
    engine.RunFrames(4, kDt);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.3f);
    engine.RunFrames(4, kDt);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);  // back at its rest size
}

// ---- Rotations ---------------------------------------------------------------

struct EulerCase {
    RotateMode mode;
    bool relative;
    // Degrees, compared as plain numbers: 270 and −90 are the same orientation but would not pass
    // for each other.
    Vec3 start, end;
    Vec3 atHalf, atEnd;
};

// Fast shortens the change per axis: 350 → 10 is −340, taken as +20, so x passes 360 and ends at
// 370, while 10 → 350 becomes −20 and ends at −10. A relative end is added as it stands: 30 + 720
// = 750.
TEST_F(TweenTest, EulerTweensTable) {
    const EulerCase cases[] = {
        // Beyond 360: 0 → 720 spins twice.
        {RotateMode::FastBeyond360, false, Vec3(0.f), Vec3(0.f, 0.f, 720.f), Vec3(0.f, 0.f, 360.f),
         Vec3(0.f, 0.f, 720.f)},
        // Fast takes the short way round: 0 → 270 is −90.
        {RotateMode::Fast, false, Vec3(0.f), Vec3(0.f, 0.f, 270.f), Vec3(0.f, 0.f, -45.f),
         Vec3(0.f, 0.f, -90.f)},
        {RotateMode::Fast, false, Vec3(350.f, 10.f, 0.f), Vec3(10.f, 350.f, 0.f),
         Vec3(360.f, 0.f, 0.f), Vec3(370.f, -10.f, 0.f)},
        // Relative ends are never shortened.
        {RotateMode::Fast, true, Vec3(0.f, 30.f, 0.f), Vec3(0.f, 720.f, 0.f), Vec3(0.f, 390.f, 0.f),
         Vec3(0.f, 750.f, 0.f)},
        // The directional light's turn: (x, y, z) → (x + 30, y + 180, z).
        {RotateMode::FastBeyond360, false, Vec3(50.f, 330.f, 0.f), Vec3(80.f, 510.f, 0.f),
         Vec3(65.f, 420.f, 0.f), Vec3(80.f, 510.f, 0.f)},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "end z " << c.end.z << " y " << c.end.y);
        Vec3 euler = c.start;
        Tween t =
            Tween::ToEuler([&] { return euler; }, [&](Vec3 v) { euler = v; }, c.end, 1.f, c.mode)
                .SetEase(Ease::Linear)
                .SetRelative(c.relative);
        t.Goto(0.5f);
        EXPECT_NEAR(euler.x, c.atHalf.x, 1e-4f);
        EXPECT_NEAR(euler.y, c.atHalf.y, 1e-4f);
        EXPECT_NEAR(euler.z, c.atHalf.z, 1e-4f);
        t.Complete();
        EXPECT_EQ(euler, c.atEnd);
    }
}

// Two full turns end in the orientation they began with, so the final pose alone could not tell
// them from no turn. The summed signed angle can, as a step of 11.25° is far below 180° and its
// direction is unambiguous.
TEST_F(TweenTest, TransformRotationBeyond360TurnsTwice) {
    eng::GameObject* go = eng::GameObject::Create("trophy");
    eng::Transform* t = go->transform();
    Tween::Rotate(t, Vec3(0.f, 0.f, 720.f), 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Sum the signed turn of the up vector frame by frame (11.25° per frame).
    float turned = 0.f;
    eng::Vec2 up = eng::ToVec2(t->up());
    for (int frame = 0; frame < 64; ++frame) {
        engine.RunFrames(1, 1.f / 64.f);
        const eng::Vec2 now = eng::ToVec2(t->up());
        turned += eng::SignedAngle(up, now);
        up = now;
        // Indices start at 0: index 7 comes after 8 · 11.25 = 90°, index 39 after 40 · 11.25 =
        // 450°.
        if (frame == 7 || frame == 39) {  // 90° and 450°: up points to −x
            EXPECT_NEAR(now.x, -1.f, 1e-5f);
            EXPECT_NEAR(now.y, 0.f, 1e-5f);
        }
    }
    EXPECT_NEAR(turned, 720.f, 1e-2f);
}

// ---- Punches -----------------------------------------------------------------

struct PunchCase {
    Vec3 punch;
    float duration;
    int vibrato;
    float elasticity;
    std::vector<float> ends;     // normalised segment ends
    std::vector<float> offsets;  // waypoint offsets as multiples of the punch
};

// N is ⌊vibrato · duration⌋ but at least 2, and segment i ends at (i+1)(i+2) / (N(N+1)); for N = 4
// that is 2/20, 6/20, 12/20 and 1. Strength drops by 1/N per waypoint, and swings to the opposite
// side are multiplied by the elasticity: −0.75 · 0.6 = −0.45. The last offset is 0, not the
// strength that would be left.
TEST_F(TweenTest, PunchWaypointsTable) {
    const PunchCase cases[] = {
        // N = 5: ends (i+1)(i+2)/30; strength 360, 288, 216, 144 alternating sides.
        {Vec3(0.f, 360.f, 0.f),
         0.5f,
         10,
         1.f,
         {2.f / 30, 6.f / 30, 12.f / 30, 20.f / 30, 1.f},
         {1.f, -0.8f, 0.6f, -0.4f, 0.f}},
        // Elasticity 0.6 scales the swings back: N = 4, strength falls by a quarter.
        {Vec3(0.1f, 0.2f, 0.f), 0.4f, 10, 0.6f, {0.1f, 0.3f, 0.6f, 1.f}, {1.f, -0.45f, 0.5f, 0.f}},
        // No vibration: N = 2, out (a third of the time) and back.
        {Vec3(0.6f), 0.3f, 0, 0.f, {1.f / 3, 1.f}, {1.f, 0.f}},
        // vibrato 3 over 0.5 s: ⌊1.5⌋ = 1 → N = 2.
        {Vec3(0.2f), 0.5f, 3, 0.3f, {1.f / 3, 1.f}, {1.f, 0.f}},
    };
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << " duration " << c.duration);
        const Vec3 start(1.3f, -0.7f, 2.1f);
        Vec3 value = start;
        Tween t = Tween::Punch([&] { return value; }, [&](Vec3 v) { value = v; }, c.punch,
                               c.duration, c.vibrato, c.elasticity)
                      .SetAutoKill(false);
        for (size_t i = 0; i < c.ends.size(); ++i) {
            t.Goto(c.ends[i] * c.duration);
            const Vec3 expected = start + c.punch * c.offsets[i];
            // The tolerance scales with the punch: 0.36 for 360, about 0.0002 for (0.1, 0.2, 0).
            EXPECT_NEAR(glm::length(value - expected), 0.f, 1e-3f * glm::length(c.punch))
                << "waypoint " << i;
        }
        EXPECT_EQ(value, start);  // the last waypoint is the start, exactly
    }
}

// Three punches of different lengths run on one transform at once. The results are compared with
// ==, so a return path that accumulates rounding would fail. The 40 frames cover 0.692 s, past the
// longest punch of 0.5 s.
TEST_F(TweenTest, PunchReturnsExactlyToItsStart) {
    eng::GameObject* go = eng::GameObject::Create("gem");
    eng::Transform* t = go->transform();
    t->SetLocalPosition(Vec3(0.3f, -1.7f, 0.1f));
    t->SetLocalScale(Vec3(1.3f, 0.7f, 1.1f));
    t->SetLocalEulerAngles(Vec3(10.f, 20.f, 30.f));
    const Vec3 position = t->localPosition(), scale = t->localScale();
    const eng::Quat rotation = t->localRotation();

    Tween::PunchPosition(t, Vec3(0.4f, 0.2f, 0.f), 0.37f, 7, 0.5f);
    Tween::PunchScale(t, Vec3(0.2f), 0.5f, 3, 0.3f);
    Tween::PunchRotation(t, Vec3(0.f, 360.f, 0.f), 0.5f, 10, 1.f);
    bool moved = false;
    for (int i = 0; i < 40; ++i) {  // an awkward frame time, never on a segment end
        engine.RunFrames(1, 0.0173f);
        moved = moved || t->localScale() != scale;
    }
    // Guards the equality checks below, which would also hold if the punches had done nothing.
    EXPECT_TRUE(moved);
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_EQ(t->localPosition(), position);
    EXPECT_EQ(t->localScale(), scale);
    EXPECT_EQ(t->localRotation(), rotation);
}

}  // namespace
}  // namespace tween_test
