#pragma once
// Base of the name plate that follows a car in races (the opponent
// identities implement it); the car forwards its race position to it, and
// the run report reads the name and nation it shows.

#include <string>

#include "engine/core/component.h"

namespace game {

class ACarNamePlate : public eng::Component {
  public:
    /// Race position counted from 1.
    virtual void UpdateRank(int rank) = 0;
    /// The name the plate shows.
    virtual std::string shownName() const { return {}; }
    /// The nation index of the flag it shows; −1 for none.
    virtual int shownNation() const { return -1; }
};

}  // namespace game
