// The random track walk on its own: the curve it writes, what it asks the
// sink to place and the rules that bind it (start, plain steps, pattern
// choice without repeats, the diamond spacing, tiny point counts, seeds).

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/random.h"
#include "terrain/random_track.h"

namespace game {
namespace {

/// Records what the walk places; pieces named "Gem" carry a diamond.
class RecordingSink final : public RandomTrackSink {
  public:
    std::vector<eng::Vec3> checkpoints, pieces, diamonds;
    void PlaceCheckpoint(eng::Vec3 at) override { checkpoints.push_back(at); }
    bool PlacePiece(const PrefabData& piece, eng::Vec3 at) override {
        pieces.push_back(at);
        // The answer tells the walk whether this piece brings its own diamond; the diamond spacing
        // test below depends on it.
        return piece.prefab.name() == "Gem";
    }
    void PlaceDiamond(eng::Vec3 at) override { diamonds.push_back(at); }
};

/// A pattern `length` world units long that climbs `rise`, with pieces.
ObstacleSO Pattern(float length, float rise, std::vector<PrefabData> pieces = {}) {
    // The keys sit at local x 0 and `length`, in world units rather than in track time, and `rise`
    // may be negative.
    ObstacleSO p;
    p.curve.AddKey(0.f, 0.f);
    p.curve.AddKey(length, rise);
    p.objectsDatas = std::move(pieces);
    return p;
}

// The track is 1000 units long, so 0.01 of track time is 10 units of x. The inputs hold a bare
// pointer to the pool, which the caller must keep alive for the walk.
RandomTrackInputs Inputs(float a, float m, const std::vector<ObstacleSO>* pool = nullptr) {
    RandomTrackInputs in;
    in.pointCount = a;
    in.maxDiffBetweenPoints = m;
    in.xScale = 1000.f;
    in.yScale = 20.f;
    in.pool = pool;
    return in;
}

TEST(RandomTrack, WithAHundredPointsTheWalkStartsFlatAndTakesItsFirstStepAtFourHundredths) {
    // The random source is global, so a test seeds it right before the walk; otherwise the draws
    // would depend on which tests ran earlier.
    eng::Random::Seed(5);
    RecordingSink sink;
    const RandomTrackResult r = WalkRandomTrack(Inputs(100.f, 1.f), sink);
    // With 100 points and a difference of 1 the step is 0.01, and a plain value may lie from half
    // a step under its base to one full step over it.
    EXPECT_FLOAT_EQ(r.step, 0.01f);
    EXPECT_FLOAT_EQ(r.lo, -0.005f);
    EXPECT_FLOAT_EQ(r.hi, 0.01f);
    ASSERT_GE(r.curve.length(), 3);
    EXPECT_FLOAT_EQ(r.curve[0].time, 0.f);
    EXPECT_FLOAT_EQ(r.curve[0].value, 0.01f);
    EXPECT_FLOAT_EQ(r.curve[1].time, 0.01f);
    EXPECT_FLOAT_EQ(r.curve[1].value, 0.01f);
    ASSERT_FALSE(r.steps.empty());
    // The two opening keys stand at 0 and 0.01. No key follows at 0.02 or 0.03, so the third key
    // and the first recorded step share t 0.04.
    EXPECT_FLOAT_EQ(r.steps.front().t, 0.04f);
    EXPECT_FLOAT_EQ(r.curve[2].time, 0.04f);
    for (const eng::Keyframe& k : r.curve.keys()) {
        EXPECT_EQ(k.inTangent, 0.f);
        EXPECT_EQ(k.outTangent, 0.f);
    }
    // The closing key holds the last plain value; one checkpoint in its window.
    EXPECT_FLOAT_EQ(r.curve.keys().back().time, 1.f);
    EXPECT_FLOAT_EQ(r.curve.keys().back().value, r.steps.back().g);
    ASSERT_EQ(sink.checkpoints.size(), 1u);
    EXPECT_GT(sink.checkpoints[0].x, 400.f);
    EXPECT_LT(sink.checkpoints[0].x, 700.f);
}

TEST(RandomTrack, PlainStepsRaiseTheBaseByOneStepEachAndKeepEveryKeyWithinItsBand) {
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        eng::Random::Seed(seed);
        RecordingSink sink;
        const RandomTrackResult r = WalkRandomTrack(Inputs(100.f, 1.f), sink);
        // The expected base starts at 0, so the first plain step must have the base 0.01. For a
        // base of 0.05 the written value may lie between 0.045 and 0.06.
        float v = 0.f;
        int plain = 0;
        for (const RandomTrackStep& s : r.steps) {
            if (s.kind != RandomTrackStep::Kind::Plain) {
                v = s.v;
                continue;
            }
            ++plain;
            EXPECT_NEAR(s.v - v, r.step, 1e-5f) << "seed " << seed << " at t " << s.t;
            EXPECT_GE(s.g, s.v + r.lo - 1e-6f);
            EXPECT_LE(s.g, s.v + r.hi + 1e-6f);
            v = s.v;
        }
        // This count keeps the test from passing on a walk with hardly any plain steps, where the
        // checks above would barely run.
        EXPECT_GT(plain, 50);
    }
}

TEST(RandomTrack, NoPatternRepeatsUntilThePoolIsUsedUpAndPatternsStayInTheirWindow) {
    // Three short patterns; the track has room for more than three.
    const std::vector<ObstacleSO> pool = {Pattern(10.f, 0.f), Pattern(12.f, 1.f),
                                          Pattern(8.f, -1.f)};
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        eng::Random::Seed(seed);
        RecordingSink sink;
        // Patterns of about a hundredth of the track: the gaps of 0.1 to 0.2 fit four or more.
        const RandomTrackResult r = WalkRandomTrack(Inputs(100.f, 1.f, &pool), sink);
        ASSERT_GE(r.usedPatterns.size(), 3u) << "seed " << seed;
        // Patterns are told apart by their address in `pool`, so the vector must stay unchanged
        // while the result is in use. The set drops duplicates, so three different patterns give
        // size 3.
        const std::set<const ObstacleSO*> firstThree(r.usedPatterns.begin(),
                                                     r.usedPatterns.begin() + 3);
        EXPECT_EQ(firstThree.size(), 3u)
            << "seed " << seed << " repeated a pattern before using the pool";
        for (const RandomTrackStep& s : r.steps)
            if (s.kind == RandomTrackStep::Kind::Pattern) {
                EXPECT_GT(s.t, 0.1f);
                EXPECT_LT(s.t, 0.8f);
            }
    }
}

TEST(RandomTrack, APieceCarryingADiamondHoldsOffRandomDiamondsForFiveUnits) {
    // A pattern whose piece at local x 12 carries a diamond, on a track of
    // 1000 units: no random diamond until T passes the piece by 5 units.
    PrefabData gem(NamedTemplate("Gem"), {12.f, 0.f}, eng::Vec3(1.f),
                   eng::Quat(1.f, 0.f, 0.f, 0.f));
    // The pattern is 2 units long but its piece lies at 12, so plain steps can resume before the
    // piece is reached. With the pattern at t 0.3 the piece is at 0.312, and a random diamond must
    // lie beyond 0.317.
    const std::vector<ObstacleSO> pool = {Pattern(2.f, 0.f, {gem})};
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        eng::Random::Seed(seed);
        RecordingSink sink;
        const RandomTrackResult r = WalkRandomTrack(Inputs(100.f, 1.f, &pool), sink);
        // Starting at 0 also holds the first random diamond beyond 0.005, which is 5 units.
        float lastDiamond = 0.f;
        for (const RandomTrackStep& s : r.steps) {
            if (s.kind == RandomTrackStep::Kind::Pattern)
                lastDiamond = std::max(lastDiamond, s.t + 12.f / 1000.f);
            if (s.diamond) {
                EXPECT_GT(s.T, lastDiamond + 0.005f - 1e-6f) << "seed " << seed;
                // A random diamond restarts the spacing too, so the next one is measured from it.
                lastDiamond = s.T;
            }
        }
    }
}

TEST(RandomTrack, AtMostThreePointsGiveTheThreeKeyCurveAndNothingElse) {
    const std::vector<ObstacleSO> pool = {Pattern(10.f, 0.f)};
    for (float a : {2.f, 2.5f, 3.f}) {  // (with A = 1 the second key already stands at t 1)
        eng::Random::Seed(4);
        RecordingSink sink;
        const RandomTrackResult r = WalkRandomTrack(Inputs(a, 1.f, &pool), sink);
        ASSERT_EQ(r.curve.length(), 3) << "A " << a;
        // A count of 2.5 puts the middle key at 0.4; the count need not be whole.
        EXPECT_FLOAT_EQ(r.curve[1].time, 1.f / a);
        for (const eng::Keyframe& k : r.curve.keys()) EXPECT_FLOAT_EQ(k.value, 0.01f);
        EXPECT_TRUE(sink.checkpoints.empty() && sink.pieces.empty() && sink.diamonds.empty());
        EXPECT_TRUE(r.usedPatterns.empty());
    }
}

TEST(RandomTrack, TheSameSeedGivesTheSameTrackAndAnotherSeedAnother) {
    const std::vector<ObstacleSO> pool = {Pattern(20.f, 0.f), Pattern(15.f, 2.f)};
    // The diamonds are collected by the sink, so they are returned beside the result. The walks
    // share one pool, which is why the pattern addresses can be compared.
    auto walk = [&](uint64_t seed) {
        eng::Random::Seed(seed);
        RecordingSink sink;
        RandomTrackResult r = WalkRandomTrack(Inputs(40.f, 0.25f, &pool), sink);
        return std::make_pair(std::move(r), sink.diamonds);
    };
    const auto [a, diamondsA] = walk(8);
    const auto [b, diamondsB] = walk(8);
    const auto [c, diamondsC] = walk(9);
    ASSERT_EQ(a.curve.length(), b.curve.length());
    for (int i = 0; i < a.curve.length(); ++i) {
        EXPECT_EQ(a.curve[i].time, b.curve[i].time);
        EXPECT_EQ(a.curve[i].value, b.curve[i].value);
    }
    EXPECT_EQ(diamondsA, diamondsB);
    EXPECT_EQ(a.usedPatterns, b.usedPatterns);
    // Lengths are compared first: when they differ the loop below is skipped, so it doesn't index
    // past the end of the shorter curve.
    bool differs = a.curve.length() != c.curve.length() || diamondsA != diamondsC;
    for (int i = 0; !differs && i < a.curve.length(); ++i)
        differs = a.curve[i].value != c.curve[i].value;
    EXPECT_TRUE(differs);
}

TEST(RandomTrack, AnEmptyPoolGivesAPlainTrackAndAPatternWithoutKeysIsNeverPlaced) {
    const std::vector<ObstacleSO> none;
    ObstacleSO empty;
    const std::vector<ObstacleSO> broken = {empty};
    // There are two ways to have nothing to place: a pool with no entries, and one whose single
    // pattern has an empty curve. In both the walk must still reach t 1 and place its checkpoint.
    for (const auto* pool : {&none, &broken}) {
        eng::Random::Seed(3);
        RecordingSink sink;
        const RandomTrackResult r = WalkRandomTrack(Inputs(100.f, 1.f, pool), sink);
        EXPECT_TRUE(r.usedPatterns.empty());
        EXPECT_TRUE(sink.pieces.empty());
        EXPECT_FLOAT_EQ(r.curve.keys().back().time, 1.f);
        EXPECT_EQ(sink.checkpoints.size(), 1u);
    }
}

}  // namespace
}  // namespace game
