#pragma once
// Authoring helpers of the backgrounds that do nothing while the game runs:
// they only hold the parameters a level designer used to lay decoration out.
// VolumeSpawner falls back to its own object as parent.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace game {

class VolumeSpawner final : public eng::Component {
  public:
    eng::Handle<eng::Transform> parent;
    float capsuleHeight = 2.f;
    float capsuleRadius = 4.5f;
    float fillRadius = 0.2f;

    void Spawn() {}
    void Awake() override;
};

class SquareSpawner final : public eng::Component {
  public:
    std::string templateName;
    eng::Handle<eng::Transform> parent;
    int count = 0;
    eng::Vec2 size{0.f};
    float sphereRadius = 0.f;

    void Spawn() {}
};

/// Marks an element that has a cartoon and a realistic variant.
class CartoonRealistElement final : public eng::Component {};

}  // namespace game
