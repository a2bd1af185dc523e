#pragma once
// The road body: the ground profile extruded in depth into five vertex
// strips (top surface, front bevel, back bevel, front slope, front wall),
// each with its own texture coordinates and triangles, one sub-mesh per
// strip. The profile runs from a 50-unit (race: E-unit) apron before the
// track to a 50-unit apron after it. Plain arrays, usable with no GL.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "terrain/internal/ground_outline.h"
#include "terrain/internal/terrain_layout.h"

namespace game {

inline constexpr int kRoadStripCount = 5;

struct RoadStrip {
    std::vector<eng::Vec3> vertices;  ///< two per profile position
    std::vector<eng::Vec2> uv;        ///< one per vertex
    /// Indices into the five strips' vertices concatenated in strip order.
    std::vector<int> triangles;
};

struct RoadMesh {
    /// The n + 3 profile positions (X, Y) every strip follows.
    std::vector<eng::Vec2> profile;
    std::array<RoadStrip, kRoadStripCount> strips;

    /// The five strips' vertices (and uv) concatenated in strip order.
    std::vector<eng::Vec3> Vertices() const;
    std::vector<eng::Vec2> UVs() const;
};

/// The profile positions: the start apron, one position per j = 0..n taken
/// from the outline (race mode: P0, P1, T_0, then T_1..T_(n−2)), the end apron.
std::vector<eng::Vec2> BuildRoadProfile(const TerrainShape& shape, const TerrainMode& mode,
                                        const GroundOutline& outline);

/// The five strips along a profile; `widening` is W (extra road depth).
RoadMesh BuildRoadMesh(std::vector<eng::Vec2> profile, float widening);

}  // namespace game
