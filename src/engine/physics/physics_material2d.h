#pragma once
// Surface properties of colliders. A material is shared (std::shared_ptr):
// editing its fields changes every collider that uses it from the next
// physics step on. Box2D mixes two touching surfaces: friction as
// sqrt(a·b), bounciness as max(a, b).

#include <memory>
#include <string>

namespace eng {

class PhysicsMaterial2D {
public:
    PhysicsMaterial2D() = default;
    PhysicsMaterial2D(std::string materialName, float frictionValue, float bouncinessValue)
        : name(std::move(materialName)), friction(frictionValue), bounciness(bouncinessValue) {}

    static std::shared_ptr<PhysicsMaterial2D> Create(std::string materialName, float frictionValue,
                                                     float bouncinessValue) {
        return std::make_shared<PhysicsMaterial2D>(std::move(materialName), frictionValue, bouncinessValue);
    }

    /// Box2D's defaults, used by colliders with no material of their own or of their body.
    static constexpr float kDefaultFriction = 0.2f;
    static constexpr float kDefaultBounciness = 0.f;

    std::string name;
    float friction = kDefaultFriction;      ///< Coulomb coefficient, ≥ 0
    float bounciness = kDefaultBounciness;  ///< restitution, 0 (none) … 1 (elastic)
};

using PhysicsMaterial2DPtr = std::shared_ptr<PhysicsMaterial2D>;

}  // namespace eng
