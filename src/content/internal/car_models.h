#pragma once
// The catalogue's car models, built from extruded side silhouettes fitted
// to the player car's chassis (its box, cabin and wheel places): a painted
// "Shell" (the body renderer the paint goes on, always the first renderer
// of the model), trim, cabin glass, bumpers, lights and the "FlagMount"
// anchor, with a CarBody on the root. The wheels are separate models the
// tires carry. Registration only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Material;
class Mesh;
}  // namespace eng

namespace game {
struct CarLayout;
}

namespace game::looks {

/// One drawn piece of a car model (a child object with a mesh).
struct ModelPart {
    std::string name;
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> material;
    eng::Vec3 position{0.f};  ///< local to the model root, m
    eng::Vec3 euler{0.f};     ///< local rotation, degrees
};

/// What a car model template builds: the painted shell first, the other
/// parts, and where the flag stands.
struct CarModel {
    std::string templateName;
    ModelPart shell;
    std::vector<ModelPart> parts;
    eng::Vec3 flagMount{0.f};  ///< the flag pole's foot, model frame, m
};

/// The catalogue's car models: "Car_Buggy" (light and low, open roll
/// cage), "Car_Jeep" (boxy, fender flares, spare wheel), "Car_Monster"
/// (tall, lifted body over a frame), "Car_Truck" (heavy pickup with a bed),
/// "Car_Rally" (long low hatch with a wing), "Car_Racer" (flat sports car),
/// "Car_Desert" (low desert racer, open wells, cage and spare on the rear
/// deck), "Car_Classic" (vintage pickup, round fenders, wooden bed).
std::vector<std::string> CarModelNames();

/// The model named `name` (one of CarModelNames()) fitted to `chassis`.
CarModel BuildCarModel(const std::string& name, const CarLayout& chassis);

/// Registers `model` as a template: a CarBody on the root whose renderer is
/// the shell and whose flag anchor is "FlagMount".
void RegisterCarModel(const CarModel& model);

}  // namespace game::looks
