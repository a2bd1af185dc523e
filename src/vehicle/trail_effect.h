#pragma once
// The trail effect the player has equipped (sparks, smoke, flames, …),
// thrown back from under the back wheel while it grips the ground and the
// car moves. It sits on the player's car (not on opponents), is created from
// the equipped trail item's template when the car starts and replaced at
// once when another trail is equipped; "no trail" (an item without a
// template) shows nothing. The effect follows the wheel without being
// parented to it, so the wheel's spin does not turn its throw.

#include "app/unlockable_content.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace game {

class CarController;

class TrailEffect final : public eng::Component {
  public:
    /// Chassis speed over which a gripping wheel throws the effect, m/s.
    static constexpr float kMinSpeed = 1.f;

    void SetCar(CarController* car);
    /// Puts the effect of `fx` on (none for an item without a template).
    void Show(const UnlockableContentPtr& fx);

    eng::GameObject* effect() const { return m_effect.get(); }
    bool emitting() const;

    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

  private:
    eng::Handle<CarController> m_car;
    eng::Handle<eng::GameObject> m_effect;
    eng::Handle<eng::ParticleSystem> m_particles;
    eng::ScopedConnection m_equip;
};

/// Puts a TrailEffect on a car a car template builds (the car template extension).
void AddTrailEffect(eng::GameObject& chassis, CarController& controller);

}  // namespace game
