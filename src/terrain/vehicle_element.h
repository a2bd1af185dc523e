#pragma once
// The car's environment element: the wheel dust. At creation it takes the
// current level's environment and, at every switch, replaces its dust
// effects by the set's (entries 0 and 1 at the back wheel, the others at the
// front) and hands them to the car controller. Each frame a wheel's dust
// plays while that wheel touched the ground at the last physics step and the
// chassis moves faster than 0.5 units/s. Frame handler; main thread.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "terrain/enviro_element.h"

namespace game {

class CarController;

class VehicleElement final : public EnviroElement {
  public:
    /// Chassis speed above which grounded wheels raise dust, units/s.
    static constexpr float kDustSpeed = 0.5f;

    /// The current level's environment type, if a level is playing (set by
    /// the level code once). Empty or no answer: the element waits for the
    /// next announcement.
    static inline std::function<std::optional<EnviroType>()> currentEnviroType;

    eng::Handle<CarController> m_carController;
    std::vector<eng::Handle<eng::ParticleSystem>> m_listPSDust;

    void Awake() override;
    void Update() override;

  protected:
    void SetupElement() override;
};

/// Puts the car's environment parts on a car being built from a car
/// template: four dust placeholders at the wheels' contact points and the
/// VehicleElement that dresses them, plus the contact sounds and landing
/// dust of the wheels and the chassis.
void AddCarEnvironmentParts(eng::GameObject& chassis, CarController& controller);

}  // namespace game
