#pragma once
// The three invisible boxes that keep cars inside a level (a ceiling over
// the track, a wall before it, a wall after it) and the spots where trees
// stand behind the road. Plain numbers, from the shape and the build mode.

#include <array>

#include "engine/core/math.h"
#include "terrain/internal/terrain_layout.h"

namespace game {

/// One box collider: size (width, height) and centre offset, world units.
struct BoundBox {
    eng::Vec2 size{0.f};
    eng::Vec2 center{0.f};
};

enum class BoundBoxKind { Ceiling = 0, LeftWall = 1, RightWall = 2 };
inline constexpr int kBoundBoxCount = 3;

/// Ceiling, left wall, right wall, in that order. In race mode the ceiling
/// and the left wall reach E − 50 further left, over the start zone, and the
/// left wall reaches 25 further down.
std::array<BoundBox, kBoundBoxCount> BuildBoundBoxes(const TerrainShape& shape, const TerrainMode& mode);

/// Where the tree for sample M (0 ≤ M < n − 10) stands: on the profile
/// without jitter, 1 unit sunk, at depth W + 2.1 behind the road.
eng::Vec3 TreePosition(const TerrainShape& shape, const TerrainMode& mode, int sample);

}  // namespace game
