#pragma once
// The camera rig of a level: after each frame's updates it puts itself at
// the followed car's x and y plus the configured camera offset, keeping its
// own depth and never turning. The level's virtual camera rides on it.
// After-frame handler, main thread.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace game {

class CameraController final : public eng::Component {
  public:
    eng::Handle<eng::Transform> m_followTFM;  ///< the followed object (the player's car)
    eng::Vec3 m_offset{0.f};  ///< copied from the game settings' cameraOffset on creation

    void SetTarget(eng::Transform* target) { m_followTFM = target; }

    void Awake() override;
    void LateUpdate() override;
    /// The follow step, also used right after a respawn.
    void Follow();
};

/// Turns its object each frame so that its forward axis points at the main camera.
class LookAt final : public eng::Component {
  public:
    eng::Handle<eng::Transform> m_target;  ///< the main camera, found when first active

    void Start() override;
    void Update() override;
};

}  // namespace game
