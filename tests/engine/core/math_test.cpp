/*
 * Checks curve evaluation, smooth damping and the angle helpers against values worked out by hand.
 * The curve table builds a new curve for each row, while the damping tests pass a velocity by
 * reference that carries state from one call to the next, so it is set again before each new case.
 * Rounded results are compared with a tolerance; exact equality appears where a result is clamped
 * or returned unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace {

// Tangents default to zero, which gives a curve that leaves and enters each key flat. The weight
// fields are not set here, so they keep the defaults of the struct.
eng::Keyframe Key(float t, float v, float in = 0.f, float out = 0.f) {
    eng::Keyframe k;
    k.time = t;
    k.value = v;
    k.inTangent = in;
    k.outTangent = out;
    return k;
}

struct CurveCase {
    const char* what;
    std::vector<eng::Keyframe> keys;
    float t;
    float expected;
};

TEST(CurveTest, Table) {
    const std::vector<CurveCase> cases = {
        {"no keys", {}, 3.f, 0.f},
        {"one key", {Key(1, 7)}, -5.f, 7.f},
        {"one key after", {Key(1, 7)}, 50.f, 7.f},
        {"before first key", {Key(0, 2), Key(1, 4)}, -1.f, 2.f},
        {"after last key", {Key(0, 2), Key(1, 4)}, 9.f, 4.f},
        {"flat tangents midpoint", {Key(0, 0), Key(2, 10)}, 1.f, 5.f},
        // s = 0.25: h00 = 0.84375, h01 = 0.15625 → 1.5625
        {"flat tangents quarter", {Key(0, 0), Key(2, 10)}, 0.5f, 1.5625f},
        // Linear tangents reproduce a line: slope 5 over dt 2.
        {"sloped tangents make a line", {Key(0, 0, 0, 5), Key(2, 10, 5, 0)}, 0.5f, 2.5f},
        // v0 = 0, v1 = 0, out0 = 1, in1 = 0, dt = 1, s = 0.5: h10 = 0.125 → 0.125
        {"out tangent bump", {Key(0, 0, 0, 1), Key(1, 0, 0, 0)}, 0.5f, 0.125f},
        {"infinite tangent holds", {Key(0, 3, 0, INFINITY), Key(1, 9)}, 0.9f, 3.f},
        {"three keys second segment", {Key(0, 0), Key(1, 1), Key(2, 0)}, 1.5f, 0.5f},
    };
    for (const auto& c : cases) {
        eng::Curve curve(c.keys);
        // The row's text is streamed into the failure message, because the line number is the same
        // for the whole table.
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
    }
}

TEST(CurveTest, WeightsOfOneThirdEqualHermite) {
    eng::Keyframe a = Key(0, 1, 0, 2.5f), b = Key(3, -2, -1.f, 0);
    eng::Curve plain({a, b});
    // The plain curve already holds its own copies of both keys, so setting the flags now affects
    // only the curves built below. Both keys are flagged, so both ends of the segment are
    // weighted, with the default weights.
    a.weighted = b.weighted = true;
    eng::Curve weighted({a, b});
    for (float t = 0.f; t <= 3.f; t += 0.1f) EXPECT_NEAR(weighted.Evaluate(t), plain.Evaluate(t), 1e-4f) << t;

    // Different weights change the shape but keep the end values.
    a.outWeight = 0.8f;
    // Only the outgoing side of the first key is heavier. The curve must still pass through 1 and
    // -2 at its ends, yet differ from the plain one inside the segment.
    eng::Curve heavy({a, b});
    EXPECT_NEAR(heavy.Evaluate(0.f), 1.f, 1e-6f);
    EXPECT_NEAR(heavy.Evaluate(3.f), -2.f, 1e-6f);
    EXPECT_GT(std::fabs(heavy.Evaluate(1.f) - plain.Evaluate(1.f)), 1e-3f);
}

TEST(CurveTest, AddKeyKeepsOrderAndReplacesSameTime) {
    eng::Curve c;
    c.AddKey(2, 20);
    c.AddKey(0, 0);
    c.AddKey(1, 10);
    c.AddKey(1, 11);
    // Four calls leave three keys: the second key at time 1 overwrites value 10 with 11, and the
    // key added first ends up last because its time is 2.
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].value, 11.f);
    EXPECT_EQ(c[2].time, 2.f);
}

// Hand-computed with the formula: T = 0.3, dt = 1/60, from 0 towards 10.
TEST(SmoothDampTest, MatchesTheFormula) {
    float v = 0.f;
    // In numbers: omega = 6.667, x = 0.1111, k = 0.895 and t = -1.111, so the result is 10 -
    // 11.111 * 0.895 = 0.0559 and the new velocity is about 6.63.
    const float omega = 2.f / 0.3f, x = omega / 60.f;
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = -10.f, t = (0.f + omega * c) / 60.f;
    const float expectedV = (0.f - omega * t) * k;
    const float expected = 10.f + (c + t) * k;
    const float out = eng::SmoothDamp(0.f, 10.f, v, 0.3f, 1.f / 60.f);
    EXPECT_FLOAT_EQ(out, expected);
    EXPECT_FLOAT_EQ(v, expectedV);
    EXPECT_NEAR(out, 0.05592f, 1e-4f);
}

TEST(SmoothDampTest, EdgeCases) {
    float v = 3.f;
    EXPECT_EQ(eng::SmoothDamp(1.f, 5.f, v, 0.2f, 0.f), 1.f) << "dt 0 returns the current value";
    EXPECT_EQ(v, 3.f) << "and keeps the velocity";

    v = 100.f;  // a big velocity overshoots the target: clamp and stop
    // Unclamped, the step would land near 6.76, far past the target of 1. The velocity must be
    // zeroed along with the clamp, or the next step would carry on past the target.
    EXPECT_EQ(eng::SmoothDamp(0.f, 1.f, v, 0.5f, 0.1f), 1.f);
    EXPECT_EQ(v, 0.f);

    v = -100.f;  // the same from above
    EXPECT_EQ(eng::SmoothDamp(1.f, 0.f, v, 0.5f, 0.1f), 0.f);
    EXPECT_EQ(v, 0.f);

    v = 0.f;  // a smooth time of 0 is raised to 0.0001 and reaches the target
    // The step is huge next to the raised smooth time, so the decay factor is about 1e-7 and the
    // result falls short of 1 by roughly 4e-5, inside the tolerance.
    EXPECT_NEAR(eng::SmoothDamp(0.f, 1.f, v, 0.f, 1.f / 60.f), 1.f, 1e-4f);

    float w = 0.f;  // converges
    float x = 0.f;
    // Position and velocity are both fed back into the next step, for ten seconds of simulated
    // time.
    for (int i = 0; i < 600; ++i) x = eng::SmoothDamp(x, 4.f, w, 0.25f, 1.f / 60.f);
    EXPECT_NEAR(x, 4.f, 1e-3f);
}

TEST(MathTest, LerpsAndAngles) {
    // A range of zero width yields 0 instead of dividing by zero.
    EXPECT_EQ(eng::InverseLerp(2, 2, 5), 0.f);
    EXPECT_EQ(eng::InverseLerp(0, 10, 15), 1.f);
    EXPECT_EQ(eng::InverseLerp(0, 10, -5), 0.f);
    // A descending range works too: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(eng::InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_EQ(eng::Lerp(0.f, 10.f, 2.f), 10.f);
    EXPECT_EQ(eng::Lerp(0.f, 10.f, -1.f), 0.f);

    // A zero vector has no direction, so the angle is defined as 0 rather than NaN.
    EXPECT_EQ(eng::Angle(eng::Vec2(0, 0), eng::Vec2(1, 0)), 0.f);
    EXPECT_NEAR(eng::Angle(eng::Vec2(1, 0), eng::Vec2(0, 1)), 90.f, 1e-4f);
    EXPECT_NEAR(eng::Angle(eng::Vec2(1, 0), eng::Vec2(-1, 0)), 180.f, 1e-4f);
    EXPECT_NEAR(eng::SignedAngle(eng::Vec2(1, 0), eng::Vec2(0, -1)), -90.f, 1e-4f);
    EXPECT_NEAR(eng::SignedAngle(eng::Vec2(1, 0), eng::Vec2(-1, 0)), 180.f, 1e-4f) << "range is (-180, 180]";
    EXPECT_NEAR(eng::SignedAngle(eng::Vec2(1, 0), eng::Vec2(0, 1)), 90.f, 1e-4f);
}

TEST(MathTest, UpToNormal) {
    // Angles run counter-clockwise from up and stay non-negative, so a normal pointing right gives
    // 270 and not -90. The last case is not unit length, which shows that the input need not be
    // normalized.
    struct Case {
        eng::Vec2 n;
        float z;
    } cases[] = {{{0, 1}, 0.f}, {{-1, 0}, 90.f}, {{1, 0}, 270.f}, {{0, -1}, 180.f}, {{-1, 1}, 45.f}};
    for (const auto& c : cases) EXPECT_NEAR(eng::UpToNormalAngle(c.n), c.z, 1e-4f) << c.n.x << "," << c.n.y;
    // The rotation really takes up onto the normal.
    const eng::Vec3 up = eng::UpToNormalRotation(glm::normalize(eng::Vec2(1, 2))) * eng::Vec3(0, 1, 0);
    EXPECT_NEAR(up.x, 1.f / std::sqrt(5.f), 1e-5f);
    EXPECT_NEAR(up.y, 2.f / std::sqrt(5.f), 1e-5f);
}

TEST(MathTest, EulerRoundTrip) {
    const eng::Vec3 cases[] = {{0, 0, 30}, {10, 20, 30}, {350, 45, 270}, {0, 180, 0}, {80, 0, 10}};
    for (const auto& e : cases) {
        const eng::Quat q = eng::EulerToQuat(e);
        const eng::Quat back = eng::EulerToQuat(eng::QuatToEuler(q));
        // Rotations are compared instead of angles, since several Euler triples describe one
        // rotation: (0, 180, 0) equals (180, 0, 180). The absolute value is needed because q and
        // -q are the same rotation, with a dot product of -1.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_NEAR(eng::QuatToEuler(eng::RotationZ(-90.f)).z, 270.f, 1e-3f);
}

}  // namespace
