#include "terrain/internal/ground_outline.h"

#include <algorithm>

#include "engine/core/random.h"

namespace game {

namespace {
// The race start zone: 7.5 units of flat ground, 25 units under the track
// start, with its bottom 27 units under the lowest point.
constexpr float kStartZoneLength = 7.5f;
constexpr float kStartZoneDrop = 25.f;
constexpr float kStartZoneBottomDrop = 27.f;
constexpr float kBottomDepth = 2.f;  // bottom line under the lowest point
}  // namespace

bool JitterApplies(int j, int n) { return j >= 10 && j <= n - 10 && j % 5 == 0; }

GroundOutline BuildGroundOutline(const TerrainShape& shape, const TerrainMode& mode,
                                 std::optional<float> jitterScale) {
    const int n = shape.nbSubDiv;
    GroundOutline out;
    out.points.reserve(static_cast<size_t>(2 * (n + 1) + (mode.raceMode ? 4 : 0)));
    out.jitter.resize(static_cast<size_t>(n + 1), 0.f);

    const float e = mode.startZone;
    if (mode.raceMode) {
        // Not offset by xOffset: the zone is placed from the world origin.
        const float zoneY = shape.HeightAt(0.f) - kStartZoneDrop;
        out.points.push_back({kClassicStartZone - e, zoneY});
        out.points.push_back({kClassicStartZone + kStartZoneLength - e, zoneY});
        out.topStart = 2;
    }

    float minY = 0.f;
    for (int j = 0; j <= n; ++j) {
        const float t = shape.SampleTime(j);
        const float r = jitterScale ? eng::Random::Range(-*jitterScale, *jitterScale) : 0.f;
        const float jitter = JitterApplies(j, n) ? r : 0.f;
        out.jitter[static_cast<size_t>(j)] = jitter;
        const eng::Vec2 p{shape.XAt(t), shape.HeightAt(t) + jitter};
        minY = std::min(minY, p.y);
        out.points.push_back(p);
    }
    out.minY = minY;

    for (int j = n; j >= 0; --j) out.points.push_back({shape.XAt(shape.SampleTime(j)), minY - kBottomDepth});

    if (mode.raceMode) {
        // minY already holds yOffset; the zone's bottom counts it once more.
        const float bottomY = minY + shape.yOffset - kStartZoneBottomDrop;
        out.points.push_back({kClassicStartZone + kStartZoneLength - e, bottomY});
        out.points.push_back({kClassicStartZone - e, bottomY});
    }
    return out;
}

}  // namespace game
