#pragma once
// An obstacle pattern for generated tracks: the pieces to place and the ground
// profile under them. Times and values of the curve are world units measured
// from the pattern's start point on the ground.

#include <vector>

#include "app/asset_refs.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace game {

/// Body type given to a piece's 2D rigid body (same values as the physics engine's).
enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

struct PrefabData {
    PrefabData() = default;
    PrefabData(NamedTemplate prefabTemplate, eng::Vec2 localPosition, eng::Vec3 localScale, eng::Quat localRotation)
        : prefab(std::move(prefabTemplate)), position(localPosition), scale(localScale), rotation(localRotation) {}

    NamedTemplate prefab;                     ///< what is instantiated
    eng::Vec2 position{0.f, 0.f};             ///< relative to the pattern's start point, world units
    eng::Vec3 scale{0.f, 0.f, 0.f};           ///< local scale of the instance
    eng::Quat rotation{0.f, 0.f, 0.f, 0.f};   ///< rotation of the instance (w, x, y, z)
    std::vector<eng::Vec2> colliderPoints;    ///< replaces a polygon collider's path when non-empty
    RigidbodyType2D isRigidbodyType = RigidbodyType2D::Dynamic;  ///< applied to a 2D rigid body
    float bridgeLength = 0.f;                 ///< applied to a Bridge's length
};

struct ObstacleSO {
    std::vector<PrefabData> objectsDatas;  ///< the pieces of the pattern
    eng::Curve curve;                      ///< ground under the pattern: time = x, value = height
};

}  // namespace game
