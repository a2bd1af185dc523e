#pragma once
// The vehicle looks the catalogue names, built in code at start-up: the car
// models (extruded low-poly silhouettes fitted to the player car's chassis,
// each with the body renderer the paint goes on and a flag mount), the wheel
// models, the flags (a pole and a waving cloth), the tire trail, the trail
// effects of the FX items, and the body paints CarBody resolves by name.
// Registration only, once after the content is loaded; nothing here runs per
// frame. It never replaces a template already registered under a name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Material;
struct Bitmap;
}  // namespace eng

namespace game {

/// Registers every look below that is not registered yet and installs
/// BodyPaint as the CarBody material resolver. Calling it again only
/// registers what has gone missing (after TemplateLibrary::Clear, say).
void RegisterVehicleLooks();

/// The template names RegisterVehicleLooks provides: car models, wheel
/// models, flags, "WheelTrail" and the FX effects.
std::vector<std::string> VehicleLookTemplateNames();

/// Draws the flag design `name` (from the flag designs file) at a size;
/// empty when there is no such design. Installed once the designs are read.
using FlagDesignSource = std::function<eng::Bitmap(const std::string& name, int width, int height)>;
void SetFlagDesignSource(FlagDesignSource source);
/// The cloth picture of a flag item's template (rows top down, column 0 at
/// the pole), at `width` × `height`; empty for an unknown name or a design
/// not loaded yet. The shop's icons use it.
eng::Bitmap FlagPicture(const std::string& templateName, int width, int height);

/// A trail effect item's look: specks thrown back from the wheel, coloured
/// from `head` (just thrown) over `middle` to `tail` (dying, faded out).
struct TrailEffectLook {
    std::string templateName;
    eng::Color head, middle, tail;
    float size = 0.1f;      ///< m, largest speck
    float speed = 2.f;      ///< m/s, fastest throw
    float lifetime = 0.8f;  ///< s, longest life
    float gravity = 0.f;    ///< × g; negative rises
    float spread = 30.f;    ///< degrees, cone half-angle
    float rate = 20.f;      ///< specks per second
    float grow = 1.f;       ///< size at death over size at birth
};

/// The trail effects of the FX items, in catalogue order of their first use.
const std::vector<TrailEffectLook>& TrailEffectLooks();
/// The look registered under `templateName`, or nullptr.
const TrailEffectLook* FindTrailEffectLook(std::string_view templateName);

/// The paint of a BODY item's material name ("Body_Red", "Body_Blue"): one
/// shared lit material per name; nullptr for a name without a paint.
std::shared_ptr<eng::Material> BodyPaint(const std::string& name);

}  // namespace game
