#pragma once
// The walk that generates a random track: one pass from left to right in
// curve time that writes the keys of a new ground curve and, on the way,
// lays out one checkpoint around the middle, obstacle patterns drawn from the
// pool (no repeat until every pattern was used once) and diamonds between
// them. It draws from the engine's random source in a fixed order, so a seed
// gives the same track. It creates nothing itself: a sink places what the
// walk decides (the spawner instantiates, tests record). Main thread only.

#include <vector>

#include "app/obstacle_so.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

struct RandomTrackInputs {
    float pointCount = 0.f;            ///< A: curve steps of the track (> 0)
    float maxDiffBetweenPoints = 0.f;  ///< M: scale of a plain step's height change
    float xOffset = 0.f;               ///< world x of curve point (0, 0)
    float yOffset = 0.f;               ///< world y of curve point (0, 0)
    float xScale = 1.f;                ///< world units per curve time unit
    float yScale = 1.f;                ///< world units per curve value unit
    const std::vector<ObstacleSO>* pool =
        nullptr;  ///< the pattern pool (may be empty: plain track)
};

/// Receives what the walk places, in the walk's order.
class RandomTrackSink {
  public:
    virtual ~RandomTrackSink() = default;
    /// The checkpoint at its world position.
    virtual void PlaceCheckpoint(eng::Vec3 world) = 0;
    /// One piece of a pattern at its world position; true when the created
    /// piece carries a diamond.
    virtual bool PlacePiece(const PrefabData& piece, eng::Vec3 world) = 0;
    /// A random diamond at its world position.
    virtual void PlaceDiamond(eng::Vec3 world) = 0;
};

/// One pass of the walk's loop, for tests and tools.
struct RandomTrackStep {
    enum class Kind { Checkpoint, Pattern, Plain };
    Kind kind = Kind::Plain;
    float t = 0.f;         ///< candidate time of the pass
    float v = 0.f;         ///< base height after the pass
    float g = 0.f;         ///< last plain key value after the pass
    float T = 0.f;         ///< time of the last key written after the pass
    bool diamond = false;  ///< a random diamond was placed after it
};

struct RandomTrackResult {
    eng::Curve curve;                             ///< keys with zero tangents
    std::vector<const ObstacleSO*> usedPatterns;  ///< in order of use
    std::vector<RandomTrackStep> steps;           ///< every pass of the loop
    float step = 0.f, lo = 0.f, hi = 0.f;         ///< the walk's constants
};

/// Creates one pattern piece as the generator places it: its template at
/// `world` with the piece's rotation under `parent`, then the piece's scale,
/// and (when the instance has them) its body type, collider outline (when
/// given) and bridge length. Null when the template is missing (logged).
eng::GameObject* PlacePatternPiece(const PrefabData& piece, eng::Vec3 world,
                                   eng::Transform* parent);

/// Runs the walk. Patterns with no curve keys are skipped (never placed).
RandomTrackResult WalkRandomTrack(const RandomTrackInputs& inputs, RandomTrackSink& sink);

}  // namespace game
