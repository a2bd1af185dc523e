#pragma once
// The plain inputs of one terrain build: the ground profile and its placement
// in the world (the spawner's authored values) and the mode of the build
// (race start zone, road widening). Every terrain builder takes these and
// returns plain arrays; nothing here touches objects, physics or GL.

#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace game {

/// Where the ground profile stands: curve point (t, value) lies at world
/// (xOffset + t × xScale, yOffset + value × yScale).
struct TerrainShape {
    const eng::Curve* curve = nullptr;  ///< ground profile over t in [0, 1]
    int nbSubDiv = 0;                   ///< n: samples at t = j / n, j = 0..n
    float xOffset = 0.f;                ///< world x of curve time 0
    float yOffset = 0.f;                ///< world y of curve value 0
    float xScale = 0.f;                 ///< track length, world units
    float yScale = 0.f;                 ///< world units per curve value unit

    /// t_j = j / n in float (t_0 = 0, t_n = 1).
    float SampleTime(int j) const { return static_cast<float>(j) / static_cast<float>(nbSubDiv); }
    /// Curve value at t (0 without a curve).
    float CurveAt(float t) const { return curve ? curve->Evaluate(t) : 0.f; }
    /// World height of the profile at curve time t, without jitter.
    float HeightAt(float t) const { return yOffset + CurveAt(t) * yScale; }
    /// World x of curve time t.
    float XAt(float t) const { return xOffset + t * xScale; }
};

/// Width of the start zone outside races: the outline starts at x = 50 − E.
inline constexpr float kClassicStartZone = 50.f;

/// Race mode decides the start zone E and the road widening W.
struct TerrainMode {
    bool raceMode = false;
    float startZone = kClassicStartZone;  ///< E, world units
    float widening = 0.f;                 ///< W, extra road depth, world units

    /// Race mode: E = the configured start zone size, W = the spawner's width;
    /// otherwise E = 50 and W = 0.
    static TerrainMode Make(bool race, float startZoneSize, float width) {
        return race ? TerrainMode{true, startZoneSize, width} : TerrainMode{false, kClassicStartZone, 0.f};
    }
};

}  // namespace game
