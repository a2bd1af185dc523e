#pragma once
// The ground outline: the closed path of the terrain's physics collider.
// Top points follow the sampled profile (with the random height jitter), the
// bottom runs back 2 units under the lowest point, and races add a flat start
// zone 25 units below the track start. Draws exactly n + 1 random floats.

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "terrain/internal/terrain_layout.h"

namespace game {

struct GroundOutline {
    /// The path in order: [P0, P1,] T_0..T_n, bottom n..0[, Q1, Q0].
    std::vector<eng::Vec2> points;
    /// r_j actually added to top point j (0 wherever the rule leaves it out).
    std::vector<float> jitter;
    float minY = 0.f;    ///< the smallest of 0 and every top y
    int topStart = 0;    ///< index of T_0 in points (2 in race mode)

    int topCount() const { return static_cast<int>(jitter.size()); }
    eng::Vec2 top(int j) const { return points[static_cast<size_t>(topStart + j)]; }
};

/// Whether the jitter drawn for sample j of n is added: only away from both
/// ends (10 ≤ j ≤ n − 10) and only on multiples of 5.
bool JitterApplies(int j, int n);

/// Builds the outline. For every j = 0..n, in order, one eng::Random float in
/// [−jitterScale, jitterScale] is drawn, used or not; without a jitter scale
/// nothing is drawn and the outline follows the curve exactly (previews).
/// Needs n ≥ 1.
GroundOutline BuildGroundOutline(const TerrainShape& shape, const TerrainMode& mode,
                                 std::optional<float> jitterScale);

}  // namespace game
