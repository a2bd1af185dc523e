#pragma once
// A coin pickup for three-dimensional triggers: when a 3D body tagged
// "Cornbag" enters it, it switches its trigger off, plays its "Collect"
// animation and burst and announces the amount and where it was collected.
// The game's cars live in 2D physics and nothing listens to the
// announcement, so it pays nothing in the levels; it is kept for content
// that places it. The 3D contact arrives through OnBodyEnter.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace game {

class CollectibleMoney final : public eng::Component {
  public:
    static constexpr const char* kCollectorTag = "Cornbag";
    static constexpr const char* kCollectTrigger = "Collect";

    /// (amount, world position) of a collection.
    static inline eng::Event<float, eng::Vec3> OnMoneyEarned;

    eng::Handle<eng::GameObject> m_mesh;                ///< the coin model
    eng::Handle<eng::Animator> m_animator;              ///< plays "Collect"
    eng::Handle<eng::ParticleSystem> m_particleSystem;  ///< collection burst
    float m_value = 1.f;                                ///< amount reported

    /// The trigger is armed (switched off by a collection).
    bool colliderEnabled() const { return m_colliderEnabled; }

    /// Turns the coin model to a random angle about its vertical axis.
    void Awake() override;
    /// A 3D body entered the coin's trigger.
    void OnBodyEnter(const eng::GameObject& other);

  private:
    bool m_colliderEnabled = true;
};

}  // namespace game
