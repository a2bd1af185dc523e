#pragma once
// Builders of the vehicle's templates, called by the content code at
// start-up: the car (chassis with its colliders and centre of mass, two
// wheels on suspension with their tires, the stuck trigger on the roof, the
// body anchor, trail anchors, exhaust smoke, crown and the three motor
// sources; tag and layer on every object) and the wheel models (a tire mesh
// that deforms and a rigid rim). The authored driving values live here and
// in the catalogue's car data. Registration only; nothing runs per frame.

#include <functional>
#include <string>
#include <vector>

#include "app/car_chassis.h"
#include "app/unlockable_content.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/physics/wheel_joint2d.h"
#include "engine/render/mesh_builder.h"

namespace eng {
class GameObject;
}

namespace game {

class CarController;

/// Physics layer of the player's car bodies and triggers (named "Car").
inline constexpr int kCarLayer = 8;
inline constexpr const char* kCarLayerName = "Car";
inline constexpr const char* kPlayerTag = "Player";

struct WheelLayout {
    eng::Vec2 position{0.f, 0.f};   ///< wheel centre in the chassis frame, m
    float colliderRadius = 0.42f;   ///< m
    float tireInnerRadius = 0.25f;  ///< hub radius of the deformation ring, m
    float tireOuterRadius = 0.47f;  ///< undeformed tread radius of the model, m
    float angularDrag = 0.05f;      ///< 1/s
};

struct CarLayout {
    std::string templateName = "PlayerCar";
    std::string tag = kPlayerTag;
    int layer = kCarLayer;

    // Chassis.
    eng::Vec2 chassisSize{2.3f, 0.45f};  ///< the lower body box, centred on the origin, m
    /// The cabin on top (chassis frame, m); part of the chassis collider.
    std::vector<eng::Vec2> cabinOutline{
        {-0.75f, 0.2f}, {0.45f, 0.2f}, {0.2f, 0.68f}, {-0.65f, 0.68f}};
    eng::Vec2 centerOfMass{0.f,
                           -0.2f};   ///< chassis frame, m; low, so the nose rises only when pushed
    float chassisDrag = 0.05f;       ///< 1/s
    float chassisAngularDrag = 2.f;  ///< 1/s; calms pitching over bumps and in the air
    float chassisFriction = 0.4f;    ///< scraping the body along the ground

    // Wheels and suspension.
    WheelLayout frontWheel{{0.88f, -0.38f}};
    WheelLayout backWheel{{-0.88f, -0.38f}};
    float tireFriction =
        1.f;  ///< starting friction of the tire material (the car stats replace it)
    float tireBounciness = 0.f;
    eng::JointSuspension2D suspension{2.5f,
                                      0.7f};  ///< soft enough to swallow the ground's small steps
    float suspensionLower = -0.2f;            ///< m of droop below the anchor
    float suspensionUpper = 0.2f;             ///< m of compression above it

    // The stuck trigger: boxes straddling the cabin roof, the tail and the
    // nose, so that it meets the ground only when the car lies on its back
    // or stands on an end (more than about 60° off the ground on one wheel).
    struct TriggerBox {
        eng::Vec2 center;
        eng::Vec2 size;
    };
    std::vector<TriggerBox> stuckTrigger{{{-0.2f, 0.72f}, {1.0f, 0.3f}},    // roof
                                         {{-1.15f, 0.08f}, {0.3f, 0.26f}},  // tail
                                         {{1.15f, 0.08f}, {0.3f, 0.26f}}};  // nose

    // Decoration anchors (chassis frame, 3D).
    eng::Vec3 bodyAnchor{0.f, 0.f, 0.f};
    float trailDepth = 0.35f;  ///< ± z of the left and right trail anchors, m
    eng::Vec3 exhaust{-1.2f, -0.1f, 0.f};
    eng::Vec3 crownPosition{0.f, 1.35f, 0.f};

    /// Adds the controller to the chassis (opponent templates add their own subclass).
    std::function<CarController*(eng::GameObject& chassis)> addController;
};

/// Parts another module puts on every car a car template builds (the
/// environment's wheel dust and contact effects), keyed so that setting it
/// again replaces it; an empty function removes it. Extensions run at the
/// end of each build, in key order, after tags and layers are set.
using CarTemplateExtension =
    std::function<void(eng::GameObject& chassis, CarController& controller)>;
void SetCarTemplateExtension(const std::string& key, CarTemplateExtension extension);

/// The tread radius every wheel model is built at; a tire scales its model
/// to its own radius.
inline constexpr float kWheelModelRadius = 0.47f;

/// The player's car as authored.
CarLayout PlayerCarLayout();

/// The model template of the car model `model` drawn for the standard build
/// (the opponents drive every car model on it): "<model>@Standard".
std::string StandardBuildModelName(const std::string& model);

/// The player's car on the build `chassis`: its body box and cabin, wheels,
/// suspension, and the stuck trigger, crown and exhaust placed to fit them.
CarLayout PlayerCarLayout(const CarChassis& chassis);

/// The name of the template of `base` ("PlayerCar", an opponent's) on the
/// build of the car model `model`.
std::string CarTemplateName(const std::string& base, const std::string& model);

/// The car model template of a car item ("" when it has none).
std::string CarModelName(const UnlockableContentPtr& car);

/// The build of `car` in the running game's catalogue, or nullptr.
const CarChassis* CarChassisOf(const UnlockableContentPtr& car);

/// How much higher than the standard car a car of `layout` is placed over
/// the ground so that its tires start as far above it (0 unless its wheels
/// reach lower), m.
float SpawnLift(const CarLayout& layout);

/// The layout the player's car has with `car`: its own build, else the
/// authored player car.
CarLayout CarLayoutOf(const UnlockableContentPtr& car);

/// Builds `layout.templateName` and registers it in the template library;
/// also names the car layer. Returns the template.
eng::TemplateRef BuildCarTemplate(const CarLayout& layout);

struct WheelModelLayout {
    std::string templateName = "Wheel_Standard";
    eng::WheelShape shape;
    eng::Color tireColor = eng::Color::FromHex(0x2B2B2E);
    eng::Color rimColor = eng::Color::FromHex(0xC9CCD1);
};

/// A wheel model: a "Tire" child with the deformable tire mesh (found
/// first by the Tire component) and below it a "Rim" with the rim, hub and
/// spokes. Registers and returns the template.
eng::TemplateRef BuildWheelModelTemplate(const WheelModelLayout& layout);

/// The catalogue's wheel models ("Wheel_Standard", "Wheel_Offroad", "Wheel_Sport", …),
/// all of the tire's radius.
std::vector<WheelModelLayout> CatalogueWheelModels();

}  // namespace game
