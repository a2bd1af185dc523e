#pragma once
// The vehicle looks the catalogue names, built in code at start-up: the car
// models (extruded low-poly silhouettes fitted to the player car's chassis,
// each with the body renderer the paint goes on and a flag mount), the wheel
// models, the flags (a pole and a waving cloth), the tire trail, the trail
// effects of the FX items, and the body paints CarBody resolves by name.
// Registration only, once after the content is loaded; nothing here runs per
// frame. It never replaces a template already registered under a name.

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Material;
}

namespace game {

/// Registers every look below that is not registered yet and installs
/// BodyPaint as the CarBody material resolver. Calling it again only
/// registers what has gone missing (after TemplateLibrary::Clear, say).
void RegisterVehicleLooks();

/// The template names RegisterVehicleLooks provides: car models, wheel
/// models, flags, "WheelTrail" and the FX effects.
std::vector<std::string> VehicleLookTemplateNames();

/// The paint of a BODY item's material name ("Body_Red", "Body_Blue"): one
/// shared lit material per name; nullptr for a name without a paint.
std::shared_ptr<eng::Material> BodyPaint(const std::string& name);

}  // namespace game
