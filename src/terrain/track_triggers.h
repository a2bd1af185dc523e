#pragma once
// Triggers on the track that fire once when a car passes: PhysicsTrigger
// releases bodies held kinematic (a rock fall), SwapVehicleTrigger announces
// a vehicle swap to whoever listens (nobody in the game does) and removes
// itself. IOTrapSwapper shows one of a trap's two variants when it is
// created: the race variant in races, the single-player one otherwise.
// Trigger callbacks and creation only; main thread.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider2D;
class GameObject;
class Rigidbody2D;
}  // namespace eng

namespace game {

class PhysicsTrigger final : public eng::Component {
  public:
    std::vector<eng::Handle<eng::Rigidbody2D>>
        m_rbs;  ///< authored kinematic, released on the first car

    bool activated() const { return m_activated; }
    void OnTriggerEnter2D(eng::Collider2D& other) override;

  private:
    bool m_activated = false;
};

/// Vehicle kinds a swap trigger names (not read by the game).
enum class VehicleType : int32_t { Truck = 0, Moto = 1, Glider = 2 };

class SwapVehicleTrigger final : public eng::Component {
  public:
    VehicleType m_nextVehicleType = VehicleType::Truck;
    bool isTriggered = false;
    /// Raised with the position of the player's collider that entered.
    static inline eng::Event<eng::Vec2> OnSwapVehicle;

    void OnTriggerEnter2D(eng::Collider2D& other) override;
};

class IOTrapSwapper final : public eng::Component {
  public:
    std::vector<eng::Handle<eng::GameObject>> m_singleModeObjects;
    std::vector<eng::Handle<eng::GameObject>> m_iOModeObjects;

    /// Whether the game is in race mode (cohortFakeMulti or a tournament);
    /// set once by the level code. Empty: the configuration's flag alone.
    static inline std::function<bool()> raceModeQuery;

    void Awake() override;
};

}  // namespace game
