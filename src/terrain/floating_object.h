#pragma once
// Bodies that float in water. A FloatingObject lifts its body by the share of
// its displacement box that lies inside an overlapping "Water" volume, times
// a density multiplier and the gravity's strength, and damps the body while
// it is wet. PhysicsRocks sets floating rocks up from two groups of children
// (an authoring helper; the running game never calls its Init).
// Physics step and trigger callbacks; main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider2D;
class Rigidbody2D;
class Transform;
}  // namespace eng

namespace game {

inline constexpr const char* kWaterTag = "Water";

/// The immersed share (0 to 1) of a body box (centre, width w, height h) in
/// a water box (centre, half extents): the horizontal share times the vertical.
float ImmersedFraction(eng::Vec2 body, eng::Vec2 bodySize, eng::Vec2 water,
                       eng::Vec2 waterHalfSize);

class FloatingObject final : public eng::Component {
  public:
    /// Drag while wet and dry (linear, angular), 1/s.
    static constexpr float kWetDrag = 1.f, kWetAngularDrag = 0.5f;
    static constexpr float kDryDrag = 0.f, kDryAngularDrag = 0.05f;

    eng::Handle<eng::Rigidbody2D> m_rigidbody2D;
    eng::Vec2 m_volume{1.f, 1.f};          ///< width and height of the displacement box, m
    bool m_applyLocalScale = false;        ///< scale m_volume by the local scale on creation
    float m_waterDensityMultiplier = 1.f;  ///< buoyancy strength

    /// Set-up by code: volume from the collider's bounds × parentScale.x.
    void Init(float waterDensityMultiplier, eng::Vec3 parentScale);

    /// The lift this body gets from `water` now (N, upwards under normal gravity).
    eng::Vec2 Lift(const eng::Collider2D& water) const;

    void Awake() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;
    /// Each step while a "Water" volume overlaps: the lift at the centre of mass.
    void OnTriggerStay2D(eng::Collider2D& other) override;

  private:
    bool m_scaled = false;
};

class PhysicsRocks final : public eng::Component {
  public:
    eng::Handle<eng::Transform> m_singleTransform;  ///< rocks that also get their sound wired
    eng::Handle<eng::Transform> m_multiTransofrm;   ///< rocks that only float
    float m_waterDensityMultiplier = 1.f;

    /// Gives every rock of both groups a set-up FloatingObject; single rocks
    /// also get their SFXOnCollision pointed at their own body and source.
    void Init();
};

}  // namespace game
