#pragma once
// How a race level places what belongs to its opponents: the opponent cars
// (from the catalogue's opponent templates, with random items), the start
// line and the podium are created here; the computer drivers and the name
// plates come from the opponents code, which installs its hooks. Without
// hooks the opponents stand placed and dressed but nobody drives them.
// Main thread, during the level's race set-up.

#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

class ACarNamePlate;
class CarController;
class EndLevelTrigger;
class Level;

/// Implemented by the opponents code.
class ARaceOpponentHooks {
  public:
    virtual ~ARaceOpponentHooks() = default;
    /// The opponent's driver settings: the player's car, the finish and its index (from 0).
    virtual void SetAISpecificSettings(CarController& opponent, CarController& player,
                                       EndLevelTrigger* finish, int index) = 0;
    /// A new player car replaced the old one.
    virtual void SetPlayerCar(CarController& opponent, CarController& player,
                              EndLevelTrigger* finish) = 0;
    /// A name plate for `car` under the level's plate canvas (the player's at a tournament win).
    virtual ACarNamePlate* CreateNamePlate(Level& level, CarController& car) = 0;
};

class RaceOpponents {
  public:
    /// nullptr removes the hooks; they must outlive their installation.
    static void SetHooks(ARaceOpponentHooks* hooks) { s_hooks = hooks; }
    static ARaceOpponentHooks* hooks() { return s_hooks; }

    /// Creates opponent `index` at `position`, dressed with random catalogue
    /// items and set up to race; nullptr (logged once) without an opponent template.
    static CarController* Spawn(Level& level, int index, eng::Vec3 position,
                                const eng::Quat& rotation);
    static void SetPlayerCar(CarController& opponent, CarController& player,
                             EndLevelTrigger* finish);
    static eng::GameObject* PlaceStartLine(Level& level, eng::Vec3 position,
                                           const eng::Quat& rotation);
    /// The podium at `position` with its template's own rotation.
    static eng::GameObject* PlacePodium(Level& level, eng::Vec3 position);
    static void AttachPlayerNamePlate(Level& level, CarController& player);

  private:
    static inline ARaceOpponentHooks* s_hooks = nullptr;
};

}  // namespace game
