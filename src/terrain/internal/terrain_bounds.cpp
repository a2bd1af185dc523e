/*
 * Turns the terrain shape and build mode into box colliders and tree positions by arithmetic
 * alone.
 */
#include "terrain/internal/terrain_bounds.h"

namespace game {

namespace {
constexpr float kStartZoneDrop = 25.f;  // the race start zone lies this far under the track
constexpr float kTreeSink = 1.f;
constexpr float kTreeDepth = 2.1f;      // behind the road's back edge margin
}  // namespace

std::array<BoundBox, kBoundBoxCount> BuildBoundBoxes(const TerrainShape& shape, const TerrainMode& mode) {
    const float xs = shape.xScale, ys = shape.yScale;
    const float extra = mode.startZone - kClassicStartZone;  // E − 50, 0 outside races
    std::array<BoundBox, kBoundBoxCount> boxes;
    // Widening by extra while moving the centre left by half of it keeps the right edge at the
    // track end: with xs 100 and extra 10 the box spans -10 to 100 from xOffset.
    boxes[0] = {{xs + extra, ys}, {shape.xOffset + 0.5f * xs - 0.5f * extra, shape.yOffset + 1.75f * ys}};
    if (mode.raceMode) {
        // Lowering the centre by half the drop keeps the wall's top at yOffset + 3 ys.
        boxes[1] = {{xs, 3.f * ys + kStartZoneDrop},
                    {shape.xOffset - 0.5f * xs - extra, shape.yOffset + 1.5f * ys - 0.5f * kStartZoneDrop}};
    } else {
        boxes[1] = {{xs, 3.f * ys}, {shape.xOffset - 0.5f * xs - extra, shape.yOffset + 1.5f * ys}};
    }
    boxes[2] = {{xs, 3.f * ys}, {shape.xOffset + 1.5f * xs, shape.yOffset + 1.5f * ys}};
    return boxes;
}

eng::Vec3 TreePosition(const TerrainShape& shape, const TerrainMode& mode, int sample) {
    // Floats keep m / n from truncating; nbSubDiv must not be 0.
    const float m = static_cast<float>(sample), n = static_cast<float>(shape.nbSubDiv);
    return {shape.xOffset + shape.xScale * m / n, shape.HeightAt(m / n) - kTreeSink, mode.widening + kTreeDepth};
}

}  // namespace game
