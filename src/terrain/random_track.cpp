/*
 * Generates a random ground curve by walking curve time T from near 0 towards the end, adding keys
 * as it goes and reporting objects to place through the sink. Each pass does one of three things:
 * lays the single checkpoint flat, splices in an obstacle pattern, or adds one jittered ground
 * key. Afterwards it may place a diamond and then records the pass in the result. Choices and
 * heights come from the shared random generator, so adding, dropping or reordering a draw changes
 * everything drawn after it.
 */
#include "terrain/random_track.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {
namespace {

constexpr float kStartHeight = 0.01f;    // the flat start and the floor of the checkpoint key
constexpr float kLoopEnd = 0.95f;        // the walk stops once T reaches it
constexpr float kCheckpointFrom = 0.4f;  // checkpoint window (exclusive ends)
constexpr float kCheckpointTo = 0.7f;
constexpr float kCheckpointLength = 0.03f;  // curve time the checkpoint's flat takes
constexpr float kCheckpointDrop = 0.25f;    // world units under the base height
constexpr float kFirstPattern = 0.1f;       // nextPattern at the start
constexpr float kLastPattern = 0.8f;        // no pattern starts at or after it
constexpr float kPatternGapMin = 0.1f;      // curve time between two patterns
constexpr float kPatternGapMax = 0.2f;
constexpr float kPieceDrop = 0.5f;      // pieces stand this far under the base height
constexpr float kDiamondSpacing = 5.f;  // world units between diamonds at least
constexpr int kDiamondChance = 29;      // a draw in [0, 100) at most this places one (30 %)
constexpr float kDiamondLift = 1.f;     // world units above the ground key

}  // namespace

RandomTrackResult WalkRandomTrack(const RandomTrackInputs& in, RandomTrackSink& sink) {
    RandomTrackResult out;
    const float A = in.pointCount;
    const float M = in.maxDiffBetweenPoints;
    const float step = 1.f / A;
    // The ground may rise twice as far above the base line as it may sink below it: 100 points and
    // M = 2 give lo = -0.01 and hi = 0.02.
    const float lo = -0.5f * M / A;
    const float hi = M / A;
    out.step = step;
    out.lo = lo;
    out.hi = hi;

    float T = 3.f / A;
    // v is the base line that checkpoints and patterns build on; g is the last ground key laid by
    // a plain pass.
    float v = 0.f;
    float g = kStartHeight;
    float nextPattern = kFirstPattern;
    float lastDiamond = 0.f;
    bool checkpointPlaced = false;

    eng::Curve& curve = out.curve;
    curve.AddKey(0.f, kStartHeight);
    curve.AddKey(step, kStartHeight);

    const std::vector<ObstacleSO> empty;
    // Without a pool the size is 0, which rules the pattern branch out.
    const std::vector<ObstacleSO>& pool = in.pool ? *in.pool : empty;
    const int poolSize = static_cast<int>(pool.size());
    auto used = [&](const ObstacleSO* p) {
        return std::find(out.usedPatterns.begin(), out.usedPatterns.end(), p) !=
               out.usedPatterns.end();
    };

    if (3.f / A < kLoopEnd) {
        while (T < kLoopEnd) {
            const float t = T + step;
            RandomTrackStep pass;
            pass.t = t;
            bool done = false;
            // Tested before the pattern branch, so a pass inside the window lays the checkpoint
            // first even when a pattern is due.
            if (t > kCheckpointFrom && t < kCheckpointTo && !checkpointPlaced) {
                curve.AddKey(t, v);
                curve.AddKey(t + kCheckpointLength, std::max(kStartHeight, v));
                sink.PlaceCheckpoint({in.xOffset + t * in.xScale,
                                      in.yOffset + v * in.yScale - kCheckpointDrop, 0.f});
                checkpointPlaced = true;
                T = t + kCheckpointLength;
                pass.kind = RandomTrackStep::Kind::Checkpoint;
                done = true;
            } else if (poolSize > 0 && nextPattern < t && t < kLastPattern) {
                int index = eng::Random::Range(0, poolSize);
                // Redraws until an unused pattern comes up; once the used list is as long as the
                // pool, the loop stops and repeats are allowed.
                while (used(&pool[static_cast<size_t>(index)]) &&
                       static_cast<int>(out.usedPatterns.size()) < poolSize)
                    index = eng::Random::Range(0, poolSize);
                const ObstacleSO& pattern = pool[static_cast<size_t>(index)];
                // back() below needs at least one key. With none, done stays false and this pass
                // falls through to a plain step, leaving nextPattern as it was.
                if (pattern.curve.length() == 0) {
                    eng::LogOnce(
                        eng::LogLevel::Error,
                        eng::Str(
                            "Random track: obstacle pattern ", index,
                            " has no curve keys; it is not placed (give it at least one key)"));
                } else {
                    // Stores addresses inside the caller's pool, so the pool must stay alive and
                    // unmoved while the result's usedPatterns is read.
                    out.usedPatterns.push_back(&pattern);
                    for (const PrefabData& piece : pattern.objectsDatas) {
                        const eng::Vec3 world{
                            piece.position.x + t * in.xScale + in.xOffset,
                            piece.position.y + v * in.yScale + in.yOffset - kPieceDrop, 0.f};
                        // When the sink returns true, the piece's position counts as the last
                        // diamond, which holds back the random ones near it.
                        if (sink.PlacePiece(piece, world))
                            lastDiamond = std::max(lastDiamond, t + piece.position.x / in.xScale);
                    }
                    // Pattern keys are in world units, so they are divided by the scales: with
                    // xScale 200, a key at time 10 lands 0.05 after t.
                    for (const eng::Keyframe& key : pattern.curve.keys())
                        curve.AddKey(t + key.time / in.xScale, v + key.value / in.yScale);
                    const eng::Keyframe& last = pattern.curve.keys().back();
                    // The walk resumes at the pattern's end and at its final height: t = 0.3 with
                    // a last key at 10 and xScale 200 gives T = 0.35, and the next pattern waits
                    // until 0.45 to 0.55.
                    T = t + last.time / in.xScale;
                    nextPattern = T + eng::Random::Range(kPatternGapMin, kPatternGapMax);
                    v = v + last.value / in.yScale;
                    pass.kind = RandomTrackStep::Kind::Pattern;
                    done = true;
                }
            }
            if (!done) {
                const float d = eng::Random::Range(lo, hi);
                // The base rises before delta is taken, and g on the right is still the previous
                // key. With step 0.01, lo -0.01, hi 0.02, v = 0, g = 0.01 and d = 0.005, v becomes
                // 0.01, delta 0.015 and g 0.025.
                v = v + step;
                const float delta = std::max(lo, std::min(v + d + kStartHeight - g, hi));
                g = v + delta;
                curve.AddKey(t, g);
                T = t;
                pass.kind = RandomTrackStep::Kind::Plain;
            }
            // The chance is drawn only once the spacing has passed: at xScale 200 that is 0.025 of
            // curve time.
            if (T > lastDiamond + kDiamondSpacing / in.xScale) {
                if (eng::Random::Range(0, 100) <= kDiamondChance) {
                    sink.PlaceDiamond({in.xOffset + T * in.xScale,
                                       in.yOffset + g * in.yScale + kDiamondLift, 0.f});
                    lastDiamond = T;
                    pass.diamond = true;
                }
            }
            pass.v = v;
            pass.g = g;
            pass.T = T;
            out.steps.push_back(pass);
        }
    }
    // Carries the last plain ground height on to the end of the curve.
    curve.AddKey(1.f, g);
    return out;
}

}  // namespace game
