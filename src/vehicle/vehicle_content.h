#pragma once
// The vehicle's authored look, built in code at start-up: the car models of
// the catalogue cars (extruded low-poly silhouettes that fit the car
// template's chassis, with a body renderer for the skin and a flag mount),
// the flags (a pole and a waving cloth), the tire trail, and the body skin
// materials the CarBody resolver hands out by name. RegisterVehicleContent
// also builds the car template and the wheel models (car_template.h).
// Registration only; nothing here runs per frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/template.h"

namespace eng {
class Material;
}

namespace game {

struct CarModelSpec {
    std::string templateName = "Car_Buggy";
    eng::Color paint = eng::Color::FromHex(0xE4572E);  ///< body colour until a skin is applied
    eng::Color trim = eng::Color::FromHex(0x2F3136);   ///< bumpers and cabin frame
    /// Cabin silhouette in the chassis frame (m); the glass is inset in it.
    std::vector<eng::Vec2> cabin{{-0.75f, 0.2f}, {0.45f, 0.2f}, {0.2f, 0.68f}, {-0.65f, 0.68f}};
    float bodyTop = 0.24f;     ///< top of the lower body, m
    float bumperSize = 0.14f;  ///< height of the bumpers, m
};

/// A car model: "Shell" (the body, skinned through CarBody), "Cabin",
/// "Glass", bumpers and lights, and the "FlagMount" anchor. Registers and
/// returns the template.
eng::TemplateRef BuildCarModelTemplate(const CarModelSpec& spec);
/// The catalogue's car models ("Car_Buggy", "Car_Jeep", "Car_Monster").
std::vector<CarModelSpec> CatalogueCarModels();

struct FlagModelSpec {
    enum class Pattern { Stripes, Checker };
    std::string templateName = "Flag_Crestline";
    Pattern pattern = Pattern::Stripes;
    eng::Color first = eng::Color::FromHex(0x2E86AB);
    eng::Color second = eng::Color::FromHex(0xF6F5F4);
};

/// A flag: a vertical pole and a cloth drawn with the waving shader, the
/// Flag component on the root. Registers and returns the template.
eng::TemplateRef BuildFlagModelTemplate(const FlagModelSpec& spec);
/// The catalogue's flags ("Flag_Crestline", "Flag_Checker").
std::vector<FlagModelSpec> CatalogueFlagModels();

/// The tire track (a trail renderer and a Trail, not emitting until told).
eng::TemplateRef BuildWheelTrailTemplate(const std::string& templateName = "WheelTrail");

/// The lit material of a body skin by its content name ("Body_Red",
/// "Body_Blue"); nullptr for a name it does not know. One instance per name.
std::shared_ptr<eng::Material> BodySkinMaterial(const std::string& name);

/// Everything above plus the player's car template and the wheel models;
/// installs BodySkinMaterial as the CarBody material resolver. Idempotent.
void RegisterVehicleContent();

}  // namespace game
