#pragma once
// The build of one car: the chassis the car drives on (its body box and
// cabin, centre of mass, wheel places and sizes, suspension). A plain
// authored record of the catalogue, one per car model template; the vehicle
// code builds the car's physics template from it and the car model and the
// preview stand follow its wheels. The masses are the car data's.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct CarWheelPlace {
    eng::Vec2 position{0.f, 0.f};  ///< wheel centre in the chassis frame, m
    float radius = 0.47f;          ///< tread radius, m
};

struct CarChassis {
    std::string model;                    ///< the car model template this build belongs to
    eng::Vec2 chassisSize{2.3f, 0.45f};   ///< the lower body box, centred on the origin, m
    std::vector<eng::Vec2> cabinOutline;  ///< the cabin on top, chassis frame, m
    eng::Vec2 centerOfMass{0.f, -0.2f};   ///< chassis frame, m
    CarWheelPlace frontWheel{{0.88f, -0.38f}, 0.47f};
    CarWheelPlace backWheel{{-0.88f, -0.38f}, 0.47f};
    float suspensionFrequency = 2.5f;  ///< Hz
    float suspensionDamping = 0.7f;    ///< damping ratio
    float suspensionLower = -0.2f;     ///< m of droop below the wheel place
    float suspensionUpper = 0.2f;      ///< m of compression above it

    bool operator==(const CarChassis&) const = default;
};

}  // namespace game
