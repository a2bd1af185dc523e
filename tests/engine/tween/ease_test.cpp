#include <gtest/gtest.h>

#include "engine/core/curve.h"
#include "engine/tween/ease.h"

namespace {

using eng::Ease;

struct EaseCase {
    Ease ease;
    float at0, at25, at50, at100;  // expected at x = 0, 0.25, 0.5, 1
};

// Values worked out by hand from the formulas (overshoot/amplitude 1.70158,
// elastic period 0.3·duration, InOutElastic 0.45·duration, duration 1 s).
const EaseCase kEaseTable[] = {
    {Ease::Linear, 0.f, 0.25f, 0.5f, 1.f},
    {Ease::InSine, 0.f, 0.07612047f, 0.2928932f, 1.f},
    {Ease::OutSine, 0.f, 0.3826834f, 0.7071068f, 1.f},
    {Ease::InOutSine, 0.f, 0.1464466f, 0.5f, 1.f},
    {Ease::InQuad, 0.f, 0.0625f, 0.25f, 1.f},
    {Ease::OutQuad, 0.f, 0.4375f, 0.75f, 1.f},
    {Ease::InOutQuad, 0.f, 0.125f, 0.5f, 1.f},
    {Ease::InCubic, 0.f, 0.015625f, 0.125f, 1.f},
    {Ease::OutCubic, 0.f, 0.578125f, 0.875f, 1.f},
    {Ease::InOutCubic, 0.f, 0.0625f, 0.5f, 1.f},
    {Ease::InBack, 0.f, -0.06413656f, -0.0876975f, 1.f},
    {Ease::OutBack, 0.f, 0.8174097f, 1.087697f, 1.f},
    {Ease::InOutBack, 0.f, -0.09968184f, 0.5f, 1.f},
    {Ease::InBounce, 0.f, 0.02734375f, 0.234375f, 1.f},
    {Ease::OutBounce, 0.f, 0.4726562f, 0.765625f, 1.f},
    {Ease::InOutBounce, 0.f, 0.1171875f, 0.5f, 1.f},
    {Ease::InElastic, 0.f, -0.005524272f, -0.05288374f, 1.f},
    {Ease::OutElastic, 0.f, 0.7008444f, 0.9783663f, 1.f},
    {Ease::InOutElastic, 0.f, 0.02579667f, 0.5f, 1.f},
};

TEST(EaseTest, GoldenValuesAtQuarterPoints) {
    for (const EaseCase& c : kEaseTable) {
        SCOPED_TRACE(std::string(eng::EaseName(c.ease)));
        // The ends are exact, so finished tweens land on their end values.
        EXPECT_EQ(eng::EaseFunction(c.ease, 0.f), c.at0);
        EXPECT_NEAR(eng::EaseFunction(c.ease, 0.25f), c.at25, 2e-6f);
        EXPECT_NEAR(eng::EaseFunction(c.ease, 0.5f), c.at50, 2e-6f);
        EXPECT_EQ(eng::EaseFunction(c.ease, 1.f), c.at100);
        // Outside [0, 1] the progress is clamped.
        EXPECT_EQ(eng::EaseFunction(c.ease, -0.5f), 0.f);
        EXPECT_EQ(eng::EaseFunction(c.ease, 1.5f), 1.f);
    }
}

TEST(EaseTest, OvershootAmplitudeAndPeriodParameters) {
    // OutBack with s = 3 at 0.5: 0.25·(4·(−0.5) + 3) + 1.
    EXPECT_NEAR(eng::EaseFunction(Ease::OutBack, 0.5f, 3.f), 1.25f, 1e-6f);
    // OutElastic, amplitude 1.3 over 1.6 s (default period 0.48 s).
    EXPECT_NEAR(eng::EaseFunction(Ease::OutElastic, 0.25f, 1.3f, 0.f, 1.6f), 0.7844430f, 2e-6f);
    EXPECT_NEAR(eng::EaseFunction(Ease::OutElastic, 0.5f, 1.3f, 0.f, 1.6f), 0.9931445f, 2e-6f);
    // An amplitude below 1 becomes 1 with s = p/4: 2^−2.5·sin((0.25 − 0.075)·2π/0.3) + 1.
    EXPECT_NEAR(eng::EaseFunction(Ease::OutElastic, 0.25f, 0.5f), 0.9116117f, 2e-6f);
    // An explicit period in seconds overrides the default: p = 0.3 s over a 1 s tween equals the
    // default.
    EXPECT_NEAR(eng::EaseFunction(Ease::OutElastic, 0.25f, eng::kDefaultOvershoot, 0.3f, 1.f),
                0.7008444f, 2e-6f);
}

TEST(EaseTest, CurveEaseReadsTheCurveOverItsTimeRange) {
    eng::Curve bounce;
    bounce.AddKey(0.f, 0.f);
    bounce.AddKey(0.5f, 1.f);
    bounce.AddKey(1.f, 0.f);
    EXPECT_FLOAT_EQ(eng::EaseFunction(bounce, 0.5f), 1.f);
    EXPECT_FLOAT_EQ(eng::EaseFunction(bounce, 1.f), 0.f);  // an authored bounce may end at rest

    // A curve authored over [0, 2] is read at 2x: flat ends, half way = 0.5
    // (read at x it would be 3·0.25² − 2·0.25³ = 0.15625).
    eng::Curve longer;
    longer.AddKey(0.f, 0.f);
    longer.AddKey(2.f, 1.f);
    EXPECT_FLOAT_EQ(eng::EaseFunction(longer, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(eng::EaseFunction(longer, 1.f), 1.f);
}

TEST(EaseTest, NamesRoundTrip) {
    for (const EaseCase& c : kEaseTable)
        EXPECT_EQ(eng::EaseFromName(eng::EaseName(c.ease)), c.ease);
    EXPECT_FALSE(eng::EaseFromName("outQuad").has_value());
}

}  // namespace
