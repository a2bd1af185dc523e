#pragma once
// The track of a generated level (an empty slot of the level list, or the
// levels after the list with cohortRandomLevels on): a gentle seeded ground
// curve with one checkpoint near the middle and a few diamonds, drawn from
// the engine's random source (so --seed repeats it). It stands in for the
// full obstacle-pattern generator: no patterns are placed. Runs once, right
// after the level is created and before its terrain is built.

#include "engine/core/curve.h"

namespace game {

class EnviroSpawner;
class Level;

struct GentleTrackSettings {
    int keyCount = 40;          ///< keys between t 0 and 1 (the configured pointCount)
    float maxStep = 0.1f;       ///< largest height change between two keys, curve units
    float startHeight = 0.05f;  ///< curve value of the flat start and its first keys
    float minHeight = 0.02f;    ///< the walk stays within [minHeight, maxHeight]
    float maxHeight = 0.6f;
    int flatStartKeys = 3;  ///< keys held at startHeight for the car to settle
};

/// A bounded random walk: keys (0, start), ..., flat ends, zero tangents.
eng::Curve GenerateGentleCurve(const GentleTrackSettings& settings);

/// Replaces the spawner's curve, removes what an earlier generation placed
/// (every child after the spawner's own three), places one checkpoint near
/// t 0.5 (appended to the level's checkpoint list) and diamonds.
void GenerateFallbackTrack(Level& level, EnviroSpawner& spawner, bool authoringPreview);

}  // namespace game
