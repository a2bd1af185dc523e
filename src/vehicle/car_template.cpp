/*
 * Builds the templates cars are instantiated from, and the wheel models that go with them. A
 * layout of plain numbers comes first, either the defaults or one computed from a car's chassis
 * record, which is found by the name of the car's model. BuildCarTemplate registers a builder that
 * turns a copy of that layout into bodies, colliders, joints, effects and a controller. The
 * builder hands the finished parts to the controller in a single call, and only then runs the
 * registered extensions, so these find a complete car.
 */
#include "vehicle/car_template.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <variant>

#include "app/application_manager.h"
#include "app/authored_content.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_material2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/tire.h"

namespace game {

namespace {

// The position is set after parenting, so it is relative to `parent`.
eng::GameObject* Child(eng::GameObject& parent, const std::string& name, eng::Vec3 localPosition) {
    eng::GameObject* child = eng::GameObject::Create(name, parent.transform());
    child->transform()->SetLocalPosition(localPosition);
    return child;
}

// Looping but silent and not self-starting: CarController::StartLoop decides when it plays, and a
// fade brings up the volume.
eng::AudioSource* MotorSource(eng::GameObject& chassis, const std::string& name) {
    eng::AudioSource* source =
        Child(chassis, name, {0.f, 0.f, 0.f})->AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    source->SetVolume(0.f);
    return source;
}

// The wheel is a child of the chassis in the hierarchy but has a rigid body of its own, so physics
// holds it to the car only through the joint that Suspension adds.
Tire* BuildWheel(eng::GameObject& chassis, const std::string& name, const WheelLayout& wheel,
                 const eng::PhysicsMaterial2DPtr& material) {
    eng::GameObject* go = Child(chassis, name, eng::ToVec3(wheel.position));
    auto* body = go->AddComponent<eng::Rigidbody2D>();
    body->SetAngularDrag(wheel.angularDrag);
    body->SetSharedMaterial(material);
    go->AddComponent<eng::CircleCollider2D>()->SetRadius(wheel.colliderRadius);
    Tire* tire = go->AddComponent<Tire>();
    // Suspension reads this field to connect its joint, so it must be set before the wheel is
    // returned.
    tire->rigidBody = body;
    tire->SetRadii(wheel.tireInnerRadius, wheel.tireOuterRadius);
    tire->SetSubdivisions(Tire::kSectorCount);
    return tire;
}

// The joint sits on the chassis and is anchored at the wheel's layout position. Its axis points
// up, so the wheel travels vertically between the lower and upper limits while still turning
// freely.
eng::WheelJoint2D* Suspension(eng::GameObject& chassis, const CarLayout& layout,
                              const WheelLayout& wheel, Tire* tire) {
    auto* joint = chassis.AddComponent<eng::WheelJoint2D>();
    joint->SetAnchor(wheel.position);
    joint->SetConnectedBody(tire->rigidBody.get());
    joint->SetAxis({0.f, 1.f});
    joint->SetSuspension(layout.suspension);
    joint->SetTranslationLimits(true, layout.suspensionLower, layout.suspensionUpper);
    return joint;
}

void BuildSmoke(eng::ParticleSystem& smoke) {
    smoke.playOnAwake = false;
    smoke.looping = true;
    smoke.duration = 1.f;
    smoke.startLifetime = {0.4f, 0.7f};
    smoke.startSpeed = {0.6f, 1.2f};
    smoke.startSize = {0.15f, 0.3f};
    smoke.startColor = eng::Color(0.55f, 0.55f, 0.58f, 0.55f);
    // At 30 puffs a second living at most 0.7 s, about 21 exist at a time, well under the cap of
    // 60.
    smoke.rateOverTime = 30.f;
    smoke.shape = eng::ParticleShape::Cone;
    smoke.shapeAngle = 15.f;
    smoke.shapeRadius = 0.05f;
    smoke.gravityModifier = -0.05f;
    // In world space the puffs stay where they were emitted instead of moving along with the car.
    smoke.simulationSpace = eng::ParticleSimulationSpace::World;
    smoke.maxParticles = 60;
}

void BuildCrown(eng::GameObject& crown) {
    crown.AddComponent<eng::MeshFilter>()->SetSharedMesh(
        eng::MeshBuilder::Cone(0.22f, 0.3f, 5, "Crown"));
    auto material = std::make_shared<eng::Material>(eng::Shader::Lit(), "Crown");
    material->SetColor(eng::Color::FromHex(0xFFC83D));
    crown.AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    // Hidden from the start; the controller receives it through Parts and can switch it on.
    crown.SetActive(false);
}

/// The vertices and triangles of one sub-mesh as a mesh of their own.
std::shared_ptr<eng::Mesh> ExtractSubMesh(const eng::Mesh& source, int subMesh, std::string name) {
    // Maps a vertex index of the source to its index in the new mesh, numbered in order of first
    // use. Triangle indices 7, 9, 8, 8, 9, 12 become 0, 1, 2, 2, 1, 3, with four vertices copied.
    std::unordered_map<int, int> remap;
    std::vector<eng::Vec3> vertices;
    std::vector<eng::Vec2> uv;
    std::vector<eng::Color> colors;
    std::vector<int> triangles;
    // UVs and colours are optional, but where the source has them it must hold one for each
    // vertex, since they are read with the vertex index.
    const bool hasUv = !source.uv().empty();
    const bool hasColors = !source.colors().empty();
    for (int index : source.GetTriangles(subMesh)) {
        // The size before the push is the index the new vertex will get. For an index seen before,
        // emplace changes nothing and `it` gives the earlier number.
        auto [it, added] = remap.emplace(index, static_cast<int>(vertices.size()));
        if (added) {
            vertices.push_back(source.vertices()[static_cast<size_t>(index)]);
            if (hasUv) uv.push_back(source.uv()[static_cast<size_t>(index)]);
            if (hasColors) colors.push_back(source.colors()[static_cast<size_t>(index)]);
        }
        triangles.push_back(it->second);
    }
    auto mesh = eng::Mesh::Create(std::move(name));
    mesh->SetVertices(std::move(vertices));
    if (hasUv) mesh->SetUVs(std::move(uv));
    if (hasColors) mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    // Computed from this part's triangles alone, so the other sub-mesh has no influence on the
    // shading along the shared edge.
    mesh->RecalculateNormals();
    return mesh;
}

// A function-local static is created on first use, so an extension can be registered even during
// static initialisation. The map is ordered by key, and extensions therefore run in key order, not
// in order of registration.
std::map<std::string, CarTemplateExtension>& Extensions() {
    static std::map<std::string, CarTemplateExtension> extensions;
    return extensions;
}

}  // namespace

// Registering a key again replaces its extension, and an empty function removes it.
void SetCarTemplateExtension(const std::string& key, CarTemplateExtension extension) {
    if (extension)
        Extensions()[key] = std::move(extension);
    else
        Extensions().erase(key);
}

// "Buggy" gives "Buggy@Standard". CreateCarModel looks up this exact name, so a standard model has
// to be registered under it.
std::string StandardBuildModelName(const std::string& model) {
    return model + "@Standard";
}

CarLayout PlayerCarLayout() {
    return CarLayout{};
}

// Takes the shape, wheels, suspension and centre of mass from the chassis record. What is not
// assigned here, such as drag, friction, tag and layer, keeps the defaults of CarLayout.
CarLayout PlayerCarLayout(const CarChassis& chassis) {
    CarLayout layout;
    layout.chassisSize = chassis.chassisSize;
    layout.cabinOutline = chassis.cabinOutline;
    layout.centerOfMass = chassis.centerOfMass;
    const auto wheel = [](const CarWheelPlace& place) {
        WheelLayout w;
        w.position = place.position;
        // The collider and the hub keep the standard wheel's proportions.
        const float scale = place.radius / kWheelModelRadius;
        w.tireOuterRadius = place.radius;
        w.colliderRadius = WheelLayout{}.colliderRadius * scale;
        w.tireInnerRadius = WheelLayout{}.tireInnerRadius * scale;
        return w;
    };
    layout.frontWheel = wheel(chassis.frontWheel);
    layout.backWheel = wheel(chassis.backWheel);
    layout.suspension = {chassis.suspensionFrequency, chassis.suspensionDamping};
    layout.suspensionLower = chassis.suspensionLower;
    layout.suspensionUpper = chassis.suspensionUpper;

    // The stuck trigger: a box along the whole roof of the cabin and one
    // over each end of the body, a little proud of it, so that a car on its
    // back meets the ground with it however it lies (a long flat car rests on
    // an end and the roof's edge).
    const float half = chassis.chassisSize.x * 0.5f;
    const float top = chassis.chassisSize.y * 0.5f;
    float roof = top, left = 0.f, right = 0.f;
    // The first point sets all three bounds. Starting from 0 instead would be wrong for an outline
    // on one side of the origin: x from 0.2 to 0.9 would get a left edge of 0. Without an outline,
    // the roof is the top of the body.
    for (size_t i = 0; i < chassis.cabinOutline.size(); ++i) {
        const eng::Vec2 p = chassis.cabinOutline[i];
        roof = i == 0 ? p.y : std::max(roof, p.y);
        left = i == 0 ? p.x : std::min(left, p.x);
        right = i == 0 ? p.x : std::max(right, p.x);
    }
    // The roof box below, 0.3 high and centred 0.1 under this height, reaches from 0.25 below it
    // to 0.05 above. The end boxes also rise 0.05 above the body: with a top of 0.4 they span 0.19
    // to 0.45. Each extends 0.15 beyond its end.
    const float cabinTop = roof;
    // The roof's box ends just above the cabin: an upright car passes under
    // anything its cabin clears.
    layout.stuckTrigger = {{{(left + right) * 0.5f, cabinTop - 0.1f}, {right - left, 0.3f}},
                           {{-half, top - 0.08f}, {0.3f, 0.26f}},
                           {{half, top - 0.08f}, {0.3f, 0.26f}}};
    // Placed 0.05 behind the rear edge; the car faces +x, so its back is at -half.
    layout.exhaust = {-half - 0.05f, -0.1f, 0.f};
    layout.crownPosition = {0.f, cabinTop + 0.67f, 0.f};
    return layout;
}

// "Player" and "Buggy" give "Player_Buggy".
std::string CarTemplateName(const std::string& base, const std::string& model) {
    return base + "_" + model;
}

// Empty for a null car and for content that is not held as a NamedTemplate.
std::string CarModelName(const UnlockableContentPtr& car) {
    if (!car) return {};
    const auto* t = std::get_if<NamedTemplate>(&car->contentToLoad);
    return t ? t->name() : std::string();
}

const CarChassis* CarChassisOf(const UnlockableContentPtr& car) {
    const GameAssets* assets = ApplicationManager::assets();
    // Falls back to the authored content, so the lookup also works where ApplicationManager offers
    // no assets.
    if (!assets) assets = &Authored().assets;
    const std::string model = CarModelName(car);
    return model.empty() ? nullptr : assets->FindCarChassis(model);
}

// How much higher a car must be placed than the standard one for its wheels to clear the same
// ground. If the standard wheels reach down to -0.8 and these to -1.0, the lift is 0.2; if these
// reach only -0.6, the result is held at 0 and the car is not lowered.
float SpawnLift(const CarLayout& layout) {
    const auto bottom = [](const CarLayout& l) {
        return std::min(l.frontWheel.position.y - l.frontWheel.tireOuterRadius,
                        l.backWheel.position.y - l.backWheel.tireOuterRadius);
    };
    return std::max(0.f, bottom(PlayerCarLayout()) - bottom(layout));
}

// A car without a chassis record still gets a complete layout, the standard one.
CarLayout CarLayoutOf(const UnlockableContentPtr& car) {
    const CarChassis* chassis = CarChassisOf(car);
    return chassis ? PlayerCarLayout(*chassis) : PlayerCarLayout();
}

eng::TemplateRef BuildCarTemplate(const CarLayout& layout) {
    eng::LayerMask::SetLayerName(kCarLayer, kCarLayerName);
    // The layout is captured by value, since the builder can outlive the caller's object.
    return eng::TemplateLibrary::Register(layout.templateName, [layout](eng::GameObject& root) {
        root.tag = layout.tag;

        auto* chassis = root.AddComponent<eng::Rigidbody2D>();
        chassis->SetDrag(layout.chassisDrag);
        chassis->SetAngularDrag(layout.chassisAngularDrag);
        chassis->SetCenterOfMass(layout.centerOfMass);
        // A sleeping body gets no trigger-stay calls: the stuck rule needs
        // them while the car lies still on its roof.
        chassis->SetSleepingAllowed(false);
        auto bodyMaterial = eng::PhysicsMaterial2D::Create("CarBody", layout.chassisFriction, 0.f);
        auto* box = root.AddComponent<eng::BoxCollider2D>();
        box->SetSize(layout.chassisSize);
        box->SetSharedMaterial(bodyMaterial);
        // A polygon needs at least three points; with fewer, the box alone is the body's collider.
        if (layout.cabinOutline.size() >= 3) {
            auto* cabin = root.AddComponent<eng::PolygonCollider2D>();
            cabin->SetPoints(layout.cabinOutline);
            cabin->SetSharedMaterial(bodyMaterial);
        }

        // A layout may supply its own controller. The result is used without a test further down,
        // so addController must return one.
        CarController* controller =
            layout.addController ? layout.addController(root) : root.AddComponent<CarController>();
        // The player's car carries the scene's ears while it lives: its
        // controller (created first) turns the game manager's fallback
        // listener off, and back on at teardown.
        if (layout.tag == kPlayerTag) root.AddComponent<eng::AudioListener>();

        auto tireMaterial =
            eng::PhysicsMaterial2D::Create("Tire", layout.tireFriction, layout.tireBounciness);
        Tire* front = BuildWheel(root, "FrontWheel", layout.frontWheel, tireMaterial);
        Tire* back = BuildWheel(root, "BackWheel", layout.backWheel, tireMaterial);
        // The joints need the rigid bodies of the wheels, so both BuildWheel calls come first.
        Suspension(root, layout, layout.frontWheel, front);
        Suspension(root, layout, layout.backWheel, back);

        // The boxes share one child without a rigid body of its own, so their contacts belong to
        // the chassis.
        eng::GameObject* trigger = Child(root, "StuckTrigger", {0.f, 0.f, 0.f});
        for (const CarLayout::TriggerBox& area : layout.stuckTrigger) {
            auto* triggerBox = trigger->AddComponent<eng::BoxCollider2D>();
            triggerBox->SetSize(area.size);
            triggerBox->SetOffset(area.center);
            triggerBox->SetIsTrigger(true);
        }

        CarController::Parts parts;
        parts.rigidBody = chassis;
        parts.frontTire = front;
        parts.backTire = back;
        parts.bodyParent = Child(root, "Body", layout.bodyAnchor)->transform();
        // The lowest point of the back wheel, where it meets the ground: a wheel at (-0.8, -0.3)
        // with radius 0.4 gives (-0.8, -0.7). Both trails start there and differ only in depth,
        // one on each side of the car.
        const eng::Vec2 track =
            layout.backWheel.position - eng::Vec2(0.f, layout.backWheel.tireOuterRadius);
        parts.trailLeft =
            Child(root, "TrailLeft", {track.x, track.y, -layout.trailDepth})->transform();
        parts.trailRight =
            Child(root, "TrailRight", {track.x, track.y, layout.trailDepth})->transform();

        eng::GameObject* exhaust = Child(root, "Exhaust", layout.exhaust);
        exhaust->transform()->SetLocalEulerAngles(
            {0.f, -90.f, 0.f});  // the cone emits along +z: backwards
        auto* smoke = exhaust->AddComponent<eng::ParticleSystem>();
        BuildSmoke(*smoke);
        parts.smokePS = smoke;

        eng::GameObject* crown = Child(root, "Crown", layout.crownPosition);
        BuildCrown(*crown);
        parts.crown = crown;

        parts.audioLow = MotorSource(root, "MotorLow");
        parts.audioHigh = MotorSource(root, "MotorHigh");
        parts.audioRoadContact = MotorSource(root, "RoadContact");
        // Called once all parts exist. Until then the controller is already on the root but has
        // none of them.
        controller->SetParts(parts);

        // Layer and tag are applied after the children have been built, because objects created
        // later are not reached. What an extension adds below has to get its own.
        root.SetLayerRecursive(layout.layer);
        // Walks the whole hierarchy with an explicit stack. The tag set on the root at the start
        // does not pass to children, and the wheels and the trigger are separate objects that need
        // it too.
        std::vector<eng::Transform*> pending{root.transform()};
        while (!pending.empty()) {
            eng::Transform* t = pending.back();
            pending.pop_back();
            t->gameObject()->tag = layout.tag;
            for (eng::Transform* c : t->children()) pending.push_back(c);
        }
        for (const auto& [key, extension] : Extensions()) extension(root, *controller);
    });
}

// Meshes and materials are made once, here, and the builder holds shared pointers to them. All
// wheels built from the template use the same ones, so a change to a shared material shows on each
// of them.
eng::TemplateRef BuildWheelModelTemplate(const WheelModelLayout& layout) {
    const std::shared_ptr<eng::Mesh> wheel =
        eng::MeshBuilder::Wheel(layout.shape, layout.templateName);
    // Relies on the order of the sub-meshes in MeshBuilder::Wheel: 0 is the tire and 1 the rim.
    std::shared_ptr<eng::Mesh> tireMesh = ExtractSubMesh(*wheel, 0, layout.templateName + " Tire");
    std::shared_ptr<eng::Mesh> rimMesh = ExtractSubMesh(*wheel, 1, layout.templateName + " Rim");
    auto tireMaterial =
        std::make_shared<eng::Material>(eng::Shader::Lit(), layout.templateName + " Tire");
    tireMaterial->SetColor(layout.tireColor);
    auto rimMaterial =
        std::make_shared<eng::Material>(eng::Shader::Lit(), layout.templateName + " Rim");
    rimMaterial->SetColor(layout.rimColor);

    return eng::TemplateLibrary::Register(layout.templateName, [=](eng::GameObject& root) {
        eng::GameObject* tire = Child(root, "Tire", {0.f, 0.f, 0.f});
        tire->AddComponent<eng::MeshFilter>()->SetSharedMesh(tireMesh);
        tire->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(tireMaterial);
        eng::GameObject* rim =
            Child(*tire, "Rim", {0.f, 0.f, 0.f});  // below the tire: it fades with it
        rim->AddComponent<eng::MeshFilter>()->SetSharedMesh(rimMesh);
        rim->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(rimMaterial);
    });
}

// Gives 13 layouts, the standard wheel first, then the off-road wheel and the 11 variants of the
// table. Fields that are not assigned keep the defaults of WheelModelLayout.
std::vector<WheelModelLayout> CatalogueWheelModels() {
    WheelModelLayout standard;
    standard.templateName = "Wheel_Standard";
    standard.shape.radius = kWheelModelRadius;
    standard.shape.rimRadius = 0.29f;
    standard.shape.width = 0.3f;

    WheelModelLayout offroad;
    offroad.templateName = "Wheel_Offroad";
    offroad.shape.radius = kWheelModelRadius;
    offroad.shape.rimRadius = 0.26f;
    offroad.shape.width = 0.36f;
    offroad.shape.treadDepth = 0.05f;
    offroad.shape.spokes = 6;
    offroad.tireColor = eng::Color::FromHex(0x3A3226);
    offroad.rimColor = eng::Color::FromHex(0xE2A23B);
    std::vector<WheelModelLayout> models = {standard, offroad};
    // name, rim radius, width, tread depth, spokes, tyre colour, rim colour
    struct Variant {
        const char* name;
        float rimRadius, width, treadDepth;
        int spokes;
        unsigned tire, rim;
    };
    // Values are matched to the struct's members by position. Swapping two of the neighbouring
    // floats would still compile, so the order needs care when a row is added.
    constexpr Variant kVariants[] = {
        {"Wheel_Sport", 0.33f, 0.28f, 0.015f, 10, 0x1E2028, 0xD9DEE6},
        {"Wheel_Gold", 0.31f, 0.3f, 0.025f, 6, 0x23232A, 0xE0A526},
        {"Wheel_Red", 0.3f, 0.3f, 0.025f, 5, 0x23232A, 0xD7263D},
        {"Wheel_Blue", 0.3f, 0.3f, 0.025f, 7, 0x23232A, 0x1F6FD1},
        {"Wheel_Classic", 0.27f, 0.28f, 0.02f, 12, 0xF1EEE6, 0xBFC6D1},
        {"Wheel_Slick", 0.34f, 0.34f, 0.f, 5, 0x141416, 0x3A3D46},
        {"Wheel_Neon", 0.3f, 0.3f, 0.03f, 4, 0x202226, 0x8BF53A},
        {"Wheel_Chrome", 0.32f, 0.3f, 0.02f, 3, 0x1E2028, 0xF4F7FB},
        {"Wheel_Monster", 0.22f, 0.4f, 0.07f, 6, 0x2C2620, 0xF0483E},
        {"Wheel_Crawler", 0.24f, 0.38f, 0.06f, 8, 0x33302B, 0x5B6B3A},
        {"Wheel_Jewel", 0.33f, 0.3f, 0.015f, 9, 0x1A1424, 0xB57EDC},
    };
    for (const Variant& v : kVariants) {
        WheelModelLayout model;
        model.templateName = v.name;
        model.shape.radius = standard.shape.radius;  // the tire's physics radius
        model.shape.rimRadius = v.rimRadius;
        model.shape.width = v.width;
        model.shape.treadDepth = v.treadDepth;
        model.shape.spokes = v.spokes;
        model.tireColor = eng::Color::FromHex(v.tire);
        model.rimColor = eng::Color::FromHex(v.rim);
        models.push_back(model);
    }
    return models;
}

}  // namespace game
