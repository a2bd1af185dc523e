#pragma once
// The physics data of one car item: fixed values and the stats of its lowest
// and highest upgrade level. A plain authored record: the catalogue holds one
// per car; the vehicle code reads it (interpolation between the two levels
// lives with the car code). Defaults are the construction defaults.

#include <vector>

namespace game {

struct CarStats {
    float wheelSpeed = 100.f;     ///< drive torque per second on each wheel
    float acceleration = 250.f;   ///< forward push per second on the chassis
    float friction = 10.f;        ///< friction of both tires' physics materials
    std::vector<float> listStats; ///< display values, one per garage gauge, in gauge order

    bool operator==(const CarStats&) const = default;
};

struct CarDatas {
    /// Exactly two entries are used: [0] lowest level, [1] highest level.
    std::vector<CarStats> listCarStats;
    float wheelFrontMass = 15.f;  ///< mass of the front wheel body
    float wheelBackMass = 15.f;   ///< mass of the back wheel body
    float carMass = 35.f;         ///< mass of the chassis body
    float carTorque = -100.f;     ///< air-control torque per second, sign included
    float maxSpeed = 4500.f;      ///< wheel spin limit, deg/s
    CarStats tryCarStas;          ///< stats used while the car trial mode is on

    const CarStats& minCarStats() const { return listCarStats[0]; }
    const CarStats& maxCarStats() const { return listCarStats[1]; }

    bool operator==(const CarDatas&) const = default;
};

}  // namespace game
