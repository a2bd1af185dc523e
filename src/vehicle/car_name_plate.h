#pragma once
// Base of the name plate that follows a car in races (the opponent
// identities implement it); the car forwards its race position to it.

#include "engine/core/component.h"

namespace game {

class ACarNamePlate : public eng::Component {
  public:
    /// Race position counted from 1.
    virtual void UpdateRank(int rank) = 0;
};

}  // namespace game
