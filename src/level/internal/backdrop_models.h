#pragma once
// The procedural background of an environment set, built under the main
// camera: a ParallaxManager root whose silhouette layers (repeating crests
// with vertical colour fades) sit at growing depths and counter a share of
// the camera's travel, a sun, clouds that cross the sky on loops, flocks of
// birds, and a veil of drifting snow, embers or dust in front. Everything is
// placed in the camera's frame, so the layers fill a portrait view whatever
// the camera's angle.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "level/environment_looks.h"

namespace eng {
class GameObject;
}

namespace game::internal {

/// Depth of each of `count` silhouette layers, far to near.
std::vector<float> LayerDepths(size_t count);

/// Crest heights of one period of a layer, as (u in [0, 1), h in [0, 1])
/// points in increasing u; the crest repeats with period 1.
std::vector<eng::Vec2> CrestProfile(SilhouetteShape shape, uint32_t seed);

/// Width after which a layer at `depth` repeats (wider than a landscape view).
float LayerPeriod(float depth);

void BuildBackground(eng::GameObject& root, const EnviroLook& look, const std::string& name,
                     uint32_t seed);

}  // namespace game::internal
