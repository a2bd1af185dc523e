#include "level/element_templates.h"

#include <algorithm>
#include <cmath>

#include "content/json_reader.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_material2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "level/game_manager.h"
#include "level/internal/mesh_objects.h"
#include "level/level.h"
#include "terrain/bridge.h"
#include "terrain/element_layers.h"
#include "terrain/enviro_element.h"
#include "terrain/floating_object.h"
#include "terrain/track_triggers.h"
#include "terrain/water_element.h"
#include "vehicle/car_controller.h"
#include "vehicle/fx_on_collision.h"
#include "vehicle/sfx_on_collision.h"
#include "vehicle/tire.h"

namespace game {
namespace {

using content::ContentError;
using content::JsonDocument;
using content::JsonObject;
using content::JsonValue;
using eng::MeshBuilder;
using internal::FlatColor;
using internal::MeshChild;

/// Buoyancy of a log: at rest less than a tenth of it is under water, with a car on it about half.
constexpr float kLogDensity = 85.f;

// --- small components of the templates ----------------------------------------------------------

/// Hands its object back a fixed time after it was shown (one-shot
/// effects): to the object pool when the pool made it, else it is destroyed.
class ReleaseAfter final : public eng::Component {
  public:
    float seconds = 1.5f;
    void OnEnable() override { m_left = seconds; }
    void Update() override {
        m_left -= eng::Time::deltaTime();
        if (m_left <= 0.f) eng::ObjectPool::Release(gameObject());
    }

  private:
    float m_left = 0.f;
};

/// Draws its object's polygon collider as an extruded block, built when the
/// object first plays (after a pattern replaced the collider's outline).
class OutlineMesh final : public eng::Component {
  public:
    float depth = 2.4f;
    void Start() override {
        auto* polygon = GetComponent<eng::PolygonCollider2D>();
        auto* filter = GetComponent<eng::MeshFilter>();
        if (!polygon || !filter || polygon->points().size() < 3) return;
        auto mesh = MeshBuilder::Extrude(polygon->points(), depth, gameObject()->name);
        filter->SetSharedMesh(mesh);
    }
};

/// Height of a car standing on the road, from the bottom of its wheels to
/// the top of its stuck trigger (chassis frame, at rest), m; 0 without parts.
float StandingHeight(const CarController& car) {
    float bottom = 0.f, top = 0.f;
    for (const Tire* tire : {car.frontTire(), car.backTire()}) {
        const auto* circle = tire ? tire->GetComponent<eng::CircleCollider2D>() : nullptr;
        if (circle)
            bottom = std::min(bottom, tire->transform()->localPosition().y - circle->radius());
    }
    for (const eng::Transform* child : car.transform()->children())
        if (child->gameObject()->name == "StuckTrigger")
            for (const auto* box : child->gameObject()->GetComponents<eng::BoxCollider2D>())
                top = std::max(top, box->offset().y + box->size().y * 0.5f);
    return top - bottom;
}

/// A cave roof: builds its look when it first plays (after a pattern
/// replaced its outline): the roof slab extruded from the collider's outline
/// across the road, and a rock wall behind the road that follows the roof's
/// underside (the outline's leading run of points of growing x) down into
/// the ground, so that the passage reads as a low tunnel. The outline is
/// authored for `kCeilingClearance`; while a taller car of the catalogue is
/// the player's car the roof stands higher, so that it keeps the same room
/// above that car's roof.
class CeilingModel final : public eng::Component {
  public:
    eng::Handle<eng::MeshFilter> roof, wall;
    void Start() override {
        auto* polygon = GetComponent<eng::PolygonCollider2D>();
        if (!polygon || polygon->points().size() < 3) return;
        m_outline = polygon->points();
        const std::vector<eng::Vec2>& points = m_outline;
        if (eng::MeshFilter* filter = roof.get())
            filter->SetSharedMesh(MeshBuilder::Extrude(points, kRoofDepth, "Cave Roof"));
        std::vector<eng::Vec2> underside{points.front()};
        for (size_t i = 1; i < points.size() && points[i].x > underside.back().x; ++i)
            underside.push_back(points[i]);
        eng::MeshFilter* filter = wall.get();
        if (!filter || underside.size() < 2) return;
        constexpr float kIntoRoof = 0.6f, kBelowGround = 2.5f;
        std::vector<eng::Vec2> outline;
        for (const eng::Vec2& p : underside) outline.push_back({p.x, p.y + kIntoRoof});
        for (auto it = underside.rbegin(); it != underside.rend(); ++it)
            outline.push_back({it->x, it->y - kCeilingClearance - kBelowGround});
        filter->SetSharedMesh(MeshBuilder::Extrude(outline, kWallDepth, "Cave Wall"));
    }

    void Update() override {
        const GameManager* gm = GameManager::Instance();
        const Level* level = gm ? gm->currentLevel.get() : nullptr;
        const CarController* car = level ? level->vehicle() : nullptr;
        if (!car || car == m_sizedFor.get() || m_outline.empty()) return;
        m_sizedFor = car;
        const float lift = std::max(0.f, StandingHeight(*car) + kRoomAbove - kCeilingClearance);
        if (lift == m_lift) return;
        m_lift = lift;
        std::vector<eng::Vec2> raised = m_outline;
        for (eng::Vec2& p : raised) p.y += lift;
        if (auto* polygon = GetComponent<eng::PolygonCollider2D>()) polygon->SetPoints(raised);
        for (const auto& filter : {roof, wall})
            if (eng::MeshFilter* f = filter.get()) {
                eng::Vec3 at = f->transform()->localPosition();
                at.y = lift;
                f->transform()->SetLocalPosition(at);
            }
    }

    /// The roof overhangs the far half of the road from the wall behind it
    /// (z, m), so that it never hides the car from the camera in front.
    static constexpr float kRoofDepth = 4.4f, kRoofZ = 1.9f;
    static constexpr float kWallDepth = 0.8f, kWallZ = 3.7f;
    /// Room between a standing car's stuck trigger and the roof, m.
    static constexpr float kRoomAbove = 0.45f;

  private:
    std::vector<eng::Vec2> m_outline;  // as authored
    eng::Handle<const CarController> m_sizedFor;
    float m_lift = 0.f;
};

// --- looks
// ------------------------------------------------------------------------------------------

eng::Color ReadColor(const JsonValue& v) {
    eng::Color c;
    if (!v.raw().is_string() || !internal::ParseHexColor(v.raw().get<std::string>(), c))
        v.Fail("a colour \"#RRGGBB\"");
    return c;
}

ElementLook ReadLook(JsonObject o) {
    ElementLook look;
    look.water = ReadColor(o["water"]);
    look.rock = ReadColor(o["rock"]);
    look.physicRock = ReadColor(o["physicRock"]);
    look.mud = ReadColor(o["mud"]);
    look.dust = ReadColor(o["dust"]);
    look.waterfall = ReadColor(o["waterfall"]);
    look.wood = ReadColor(o["wood"]);
    o.Finish();
    return look;
}

std::shared_ptr<eng::Material> WaterMaterial(const std::string& name, eng::Color color) {
    auto material = std::make_shared<eng::Material>(eng::Shader::Transparent(), name);
    color.a = 0.72f;
    material->SetColor(color);
    return material;
}

eng::PhysicsMaterial2DPtr Material2D(const char* name, float friction, float bounce = 0.f) {
    static std::map<std::string, eng::PhysicsMaterial2DPtr> shared;
    auto& slot = shared[name];
    if (!slot) slot = eng::PhysicsMaterial2D::Create(name, friction, bounce);
    return slot;
}

eng::GameObject* Child(eng::GameObject& parent, const std::string& name,
                       eng::Vec3 local = eng::Vec3(0.f)) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    return go;
}

eng::AudioSource* Source(eng::GameObject& go) {
    auto* source = go.AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    return source;
}

SfxTrigger Rule(std::vector<std::string> names, std::string tag, int layer = -1,
                bool velocity = false, bool once = false) {
    SfxTrigger t;
    t.sfxNames = std::move(names);
    t.tag = std::move(tag);
    t.layerMask = layer >= 0 ? 1 << layer : 0;
    t.velocityAffected = velocity;
    t.once = once;
    return t;
}

/// A one-shot burst of bits that removes itself.
void BuildBurst(eng::GameObject& root, eng::Color color, int count, float speed, float size,
                float gravity) {
    root.transform()->SetLocalEulerAngles({-90.f, 0.f, 0.f});  // the cone emits along +z: turned up
    auto* ps = root.AddComponent<eng::ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.6f;
    ps->startLifetime = {0.5f, 1.0f};
    ps->startSpeed = {speed * 0.4f, speed};
    ps->startSize = {size * 0.6f, size};
    ps->startColor = color;
    ps->gravityModifier = gravity;
    ps->rateOverTime = 0.f;
    ps->bursts = {eng::ParticleBurst{0.f, count, 1, 0.01f}};
    ps->shape = eng::ParticleShape::Cone;
    ps->shapeAngle = 50.f;
    ps->shapeRadius = 0.3f;
    ps->simulationSpace = eng::ParticleSimulationSpace::World;
    ps->maxParticles = count;
    root.AddComponent<ReleaseAfter>()->seconds = 1.6f;
}

/// The looping dust behind a rolling wheel (played by the car's environment element).
void BuildWheelDust(eng::GameObject& root, eng::Color color) {
    root.transform()->SetLocalEulerAngles({-60.f, 180.f, 0.f});  // up and backwards
    auto* ps = root.AddComponent<eng::ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->duration = 1.f;
    ps->startLifetime = {0.4f, 0.8f};
    ps->startSpeed = {0.8f, 2.f};
    ps->startSize = {0.15f, 0.35f};
    color.a = 0.7f;
    ps->startColor = color;
    ps->gravityModifier = 0.2f;
    ps->rateOverTime = 18.f;
    ps->shape = eng::ParticleShape::Cone;
    ps->shapeAngle = 30.f;
    ps->shapeRadius = 0.15f;
    ps->simulationSpace = eng::ParticleSimulationSpace::World;
    ps->maxParticles = 40;
}

void BuildWaterfall(eng::GameObject& root, eng::Color color) {
    root.transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});  // falls along −y
    auto* ps = root.AddComponent<eng::ParticleSystem>();
    ps->looping = true;
    ps->duration = 2.f;
    ps->startLifetime = {0.9f, 1.2f};
    ps->startSpeed = {1.f, 2.f};
    ps->startSize = {0.25f, 0.5f};
    color.a = 0.8f;
    ps->startColor = color;
    ps->gravityModifier = 0.6f;
    ps->rateOverTime = 40.f;
    ps->shape = eng::ParticleShape::Box;
    ps->shapeBoxSize = {1.4f, 0.6f, 0.1f};
    ps->simulationSpace = eng::ParticleSimulationSpace::World;
    ps->maxParticles = 80;
}

/// A mud stretch 8 units long: a slippery slab just over the ground that
/// spatters while the player's car churns through it.
void BuildMud(eng::GameObject& root, eng::Color color) {
    constexpr float kLength = 8.f;
    root.SetLayer(kElementGroundLayer);
    auto* slab = root.AddComponent<eng::PolygonCollider2D>();
    slab->SetPoints({{-0.6f, -0.45f}, {kLength + 0.6f, -0.45f}, {kLength, 0.08f}, {0.f, 0.08f}});
    slab->SetSharedMaterial(Material2D("Mud", 0.12f));
    auto* fx = root.AddComponent<FXOnCollision>();
    fx->SetType(TypeCollider::Mud);
    fx->SetCollisionType(CollisionType::Stay);
    fx->SetMagnitudeForFX(1.f);
    fx->SetFX(eng::TemplateLibrary::Find("MudSplash"));
    auto* sfx = root.AddComponent<SFXOnCollision>();
    sfx->SetSource(Source(root));
    sfx->SetTriggers({}, {Rule({"Tire on Rocks"}, "Player", 8, false, true)});
    MeshChild(root, "Mud", MeshBuilder::Box({kLength + 0.8f, 0.3f, 3.4f}),
              FlatColor("Mud Surface", color), {kLength * 0.5f, -0.08f, 0.f});
}

// --- the elements
// -----------------------------------------------------------------------------------

constexpr int kBridgePlanks = 16;

/// The plank bridge: 16 planks (the pattern's length activates what spans
/// it) and, for the breaking kind, the breaker's trigger over the first
/// planks and the opponents' collider along the deck.
void BuildBridge(eng::GameObject& root, bool breaking) {
    auto* bridge = root.AddComponent<Bridge>();
    auto wood = FlatColor("Bridge Plank", eng::Color::FromHex(0x8A5A32));
    auto plankMesh = MeshBuilder::Box({Bridge::kPlankLength - 0.06f, 0.22f, 3.4f}, "Plank");
    std::vector<eng::Rigidbody2D*> planks;
    for (int i = 0; i < kBridgePlanks; ++i) {
        eng::GameObject* go =
            Child(root, "Plank", {Bridge::kPlankLength * (static_cast<float>(i) + 0.5f), 0.f, 0.f});
        go->tag = kBridgeTag;
        go->SetLayer(kElementPlankLayer);
        auto* body = go->AddComponent<eng::Rigidbody2D>();
        body->SetMass(6.f);
        body->SetAngularDrag(1.f);
        auto* box = go->AddComponent<eng::BoxCollider2D>();
        box->SetSize({Bridge::kPlankLength, 0.22f});
        box->SetSharedMaterial(Material2D("Plank", 0.9f));
        auto* hinge = go->AddComponent<eng::HingeJoint2D>();
        hinge->SetAnchor({-Bridge::kPlankLength * 0.5f, 0.f});
        if (!planks.empty()) hinge->SetConnectedBody(planks.back());
        hinge->SetLimits({-60.f, 60.f});
        MeshChild(*go, "Board", plankMesh, wood, eng::Vec3(0.f));
        planks.push_back(body);
    }
    bridge->SetParts(planks);
    bridge->SetLength(Bridge::kPlankLength * 8.f);
    if (!breaking) return;

    eng::GameObject* trigger = Child(root, "Breaker", {3.5f, 2.f, 0.f});
    trigger->SetLayer(kElementTriggerLayer);
    auto* area = trigger->AddComponent<eng::BoxCollider2D>();
    area->SetSize({1.f, 6.f});
    area->SetIsTrigger(true);
    auto* breaker = trigger->AddComponent<BridgeBreaker>();
    breaker->m_bridge = bridge;
    breaker->m_numCut = 5;
    breaker->m_angleLimit = 100.f;
    breaker->planksLayerMask = 1 << kElementDebrisLayer;
    auto* sfx = trigger->AddComponent<SFXOnCollision>();
    sfx->SetSource(Source(*trigger));
    sfx->SetTriggers({Rule({"Bridge Creak"}, "Player"), Rule({"Bridge Break"}, "Player")}, {});

    eng::GameObject* ai = Child(root, "AICollider");
    ai->SetLayer(kElementAILayer);
    auto* deck = ai->AddComponent<eng::BoxCollider2D>();
    deck->SetSize({Bridge::kPlankLength * kBridgePlanks, 0.2f});
    deck->SetOffset({Bridge::kPlankLength * kBridgePlanks * 0.5f, 0.f});
    breaker->m_aiCollider = deck;
}

/// Posts at a bridge's end (decoration).
void BuildBridgeAnchor(eng::GameObject& root) {
    auto wood = FlatColor("Bridge Post", eng::Color::FromHex(0x6B4426));
    for (float z : {-1.8f, 1.8f})
        MeshChild(root, "Post", MeshBuilder::Box({0.3f, 2.2f, 0.3f}), wood, {0.f, 0.6f, z});
}

/// A boulder: a polygon rock (the pattern may give its outline and body type).
void BuildRock(eng::GameObject& root) {
    root.SetLayer(kElementRockLayer);
    auto* body = root.AddComponent<eng::Rigidbody2D>();
    body->SetMass(25.f);
    auto* polygon = root.AddComponent<eng::PolygonCollider2D>();
    polygon->SetPoints({{-0.7f, -0.5f}, {0.7f, -0.5f}, {0.8f, 0.2f}, {0.f, 0.75f}, {-0.8f, 0.2f}});
    polygon->SetSharedMaterial(Material2D("Rock", 0.7f));
    root.AddComponent<eng::MeshFilter>();
    auto* renderer = root.AddComponent<eng::MeshRenderer>();
    renderer->SetSharedMaterial(FlatColor("Rock Default", eng::Color::FromHex(0x8A8378)));
    root.AddComponent<OutlineMesh>();
    auto* element = root.AddComponent<RockElement>();
    element->m_meshRendererList.emplace_back(renderer);
    auto* sfx = root.AddComponent<SFXOnCollision>();
    sfx->SetSource(Source(root));
    sfx->SetRigidBody2D(body);
    sfx->SetTriggers({}, {Rule({"Rock Impact"}, "Untagged", kElementGroundLayer, true, true)});
}

/// A floating log (tag "LogBridge"): buoyant at about a fifth of its height.
void BuildLog(eng::GameObject& root) {
    root.tag = kLogBridgeTag;
    root.SetLayer(kElementFloatLayer);
    auto* body = root.AddComponent<eng::Rigidbody2D>();
    // Light enough for a car to shove aside once it is washed onto the bank:
    // a log is taller than a wheel can climb.
    body->SetMass(15.f);
    const eng::Vec2 size{2.6f, 0.6f};
    auto* box = root.AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetSharedMaterial(Material2D("Log", 0.9f));
    auto* floating = root.AddComponent<FloatingObject>();
    floating->m_rigidbody2D = body;
    floating->m_volume = size;
    floating->m_applyLocalScale = true;
    floating->m_waterDensityMultiplier = kLogDensity;
    eng::GameObject* model =
        MeshChild(root, "Log", MeshBuilder::Cylinder(size.y * 0.5f, 3.2f, 10),
                  FlatColor("Log Bark", eng::Color::FromHex(0x7A4E2D)), eng::Vec3(0.f));
    model->transform()->SetLocalScale({size.x / size.y, 1.f, 1.f});
    auto* sfx = root.AddComponent<SFXOnCollision>();
    sfx->SetSource(Source(root));
    sfx->SetRigidBody2D(body);
    sfx->SetTriggers({}, {Rule({"Wood Impact"}, "Player", 8, true, true)});
}

/// A pool 12 units wide and 2.5 deep below the piece's position (the
/// surface), with a waterfall pouring in at its far side.
void BuildWater(eng::GameObject& root) {
    constexpr float kWidth = 12.f, kDepth = 2.5f;
    eng::GameObject* volume = Child(root, "Water", {kWidth * 0.5f, -kDepth * 0.5f, 0.f});
    volume->tag = kWaterTag;
    volume->SetLayer(kElementWaterLayer);
    auto* box = volume->AddComponent<eng::BoxCollider2D>();
    box->SetSize({kWidth, kDepth});
    box->SetIsTrigger(true);
    auto* water = volume->AddComponent<WaterElement>();
    water->m_waterLayermask = 1 << kElementWaterLayer;
    water->m_waterSplash = eng::TemplateLibrary::Find("WaterSplash");
    eng::GameObject* surface = MeshChild(
        *volume, "Surface", MeshBuilder::Box({kWidth, kDepth, 3.6f}),
        WaterMaterial("Water Default", eng::Color::FromHex(0x3FA7D6)), {0.f, -0.05f, 0.f});
    water->m_waterRenderers.emplace_back(surface->GetComponent<eng::MeshRenderer>());
    auto* sfx = volume->AddComponent<SFXOnCollision>();
    sfx->SetSource(Source(*volume));
    sfx->SetTriggers({Rule({"Water Splash"}, "Player")}, {});

    eng::GameObject* falls = Child(root, "Waterfalls");
    auto* element = falls->AddComponent<WaterFallElement>();
    eng::GameObject* fall = Child(*falls, "Waterfall", {kWidth - 0.8f, 4.5f, 1.6f});
    fall->AddComponent<eng::ParticleSystem>()->playOnAwake = false;
    element->m_listWaterfall2D.emplace_back(fall->GetComponent<eng::ParticleSystem>());
    element->layerMasks.push_back(1 << kElementWaterLayer);
    MeshChild(*falls, "Ledge", MeshBuilder::Box({1.6f, 0.6f, 1.8f}),
              FlatColor("Waterfall Ledge", eng::Color::FromHex(0x6E6A5E)),
              {kWidth - 0.8f, 4.6f, 1.6f});
}

/// A low cave roof over the road: an upright car drives under it, but its
/// underside is lower than the car's length, so a car lying on its back
/// under it cannot roll over and stays there. The default outline is 14
/// units long with the underside at `kCeilingClearance` over the piece's
/// position (the ground), bevelled at both ends so that a car arriving high
/// is pushed down rather than caught; a pattern may give its own outline.
void BuildCeiling(eng::GameObject& root) {
    constexpr float kLength = 14.f, c = kCeilingClearance;
    root.SetLayer(kElementGroundLayer);
    auto* polygon = root.AddComponent<eng::PolygonCollider2D>();
    polygon->SetPoints({{0.f, c},
                        {kLength, c},
                        {kLength + 2.f, c + 0.9f},
                        {kLength + 1.f, c + 1.8f},
                        {kLength * 0.7f, c + 2.2f},
                        {kLength * 0.35f, c + 1.6f},
                        {-1.f, c + 1.8f},
                        {-2.f, c + 0.9f}});
    polygon->SetSharedMaterial(Material2D("Rock", 0.7f));
    auto stone = FlatColor("Rock Default", eng::Color::FromHex(0x8A8378));
    eng::GameObject* roof =
        MeshChild(root, "Roof", nullptr, stone, {0.f, 0.f, CeilingModel::kRoofZ});
    eng::GameObject* wall =
        MeshChild(root, "Wall", nullptr, stone, {0.f, 0.f, CeilingModel::kWallZ});
    auto* model = root.AddComponent<CeilingModel>();
    model->roof = roof->GetComponent<eng::MeshFilter>();
    model->wall = wall->GetComponent<eng::MeshFilter>();
    auto* element = root.AddComponent<RockElement>();
    element->m_meshRendererList.emplace_back(roof->GetComponent<eng::MeshRenderer>());
    element->m_meshRendererList.emplace_back(wall->GetComponent<eng::MeshRenderer>());
}

/// Three rocks held on a ledge ahead until a car passes the trigger.
void BuildRockFall(eng::GameObject& root) {
    eng::GameObject* trigger = Child(root, "Trigger", {0.f, 3.f, 0.f});
    trigger->SetLayer(kElementTriggerLayer);
    auto* area = trigger->AddComponent<eng::BoxCollider2D>();
    area->SetSize({1.f, 10.f});
    area->SetIsTrigger(true);
    auto* release = trigger->AddComponent<PhysicsTrigger>();

    eng::GameObject* rocks = Child(root, "Rocks");
    auto* looks = rocks->AddComponent<PhysicsRocksEnviroElement>();
    const eng::Vec3 at[] = {{9.f, 6.5f, 0.f}, {10.6f, 7.2f, 0.f}, {12.f, 6.6f, 0.f}};
    const float radii[] = {0.55f, 0.7f, 0.5f};
    auto rockMesh = MeshBuilder::Sphere(1.f, 7, 5, "Loose Rock");
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* rock = Child(*rocks, "Rock", at[i]);
        rock->SetLayer(kElementRockLayer);
        auto* body = rock->AddComponent<eng::Rigidbody2D>();
        body->SetKinematic(true);
        body->SetMass(8.f);
        auto* circle = rock->AddComponent<eng::CircleCollider2D>();
        circle->SetRadius(radii[i]);
        circle->SetSharedMaterial(Material2D("Rock", 0.7f));
        eng::GameObject* model =
            MeshChild(*rock, "Stone", rockMesh,
                      FlatColor("Loose Rock Default", eng::Color::FromHex(0x9A9184)),
                      eng::Vec3(0.f), {12.f * static_cast<float>(i), 30.f, 0.f});
        model->transform()->SetLocalScale(eng::Vec3(radii[i]));
        looks->m_rendererArray.emplace_back(model->GetComponent<eng::MeshRenderer>());
        auto* sfx = rock->AddComponent<SFXOnCollision>();
        sfx->SetSource(Source(*rock));
        sfx->SetRigidBody2D(body);
        sfx->SetTriggers({}, {Rule({"Rock Impact"}, "Untagged", kElementGroundLayer, true, true),
                              Rule({"Rock Impact"}, "Player", 8, true, false)});
        release->m_rbs.emplace_back(body);
    }
    // The ledge they rest on: a dark shelf behind the road.
    MeshChild(root, "Ledge", MeshBuilder::Box({5.f, 0.8f, 2.f}),
              FlatColor("Rock Ledge", eng::Color::FromHex(0x6E6A5E)), {10.6f, 5.6f, 2.2f});
}

/// A kicker: a wedge rising 1.2 over 4 units.
void BuildRamp(eng::GameObject& root) {
    root.SetLayer(kElementGroundLayer);
    const std::vector<eng::Vec2> outline{
        {0.f, -0.6f}, {4.2f, -0.6f}, {4.2f, 1.2f}, {4.f, 1.2f}, {0.f, 0.f}};
    auto* polygon = root.AddComponent<eng::PolygonCollider2D>();
    polygon->SetPoints(outline);
    polygon->SetSharedMaterial(Material2D("Ramp", 0.9f));
    MeshChild(root, "Ramp", MeshBuilder::Extrude(outline, 3.4f, "Ramp"),
              FlatColor("Ramp Wood", eng::Color::FromHex(0x9A6A3C)), {0.f, 0.f, -1.7f});
}

/// The see-saw trap: a 9-unit plank on a pivot right of its middle, so it
/// rests with its near end on the road; it tips forward once the car passes
/// the pivot and lets it roll off the far end. In races a fixed hump stands
/// in for it (opponents do not read see-saws).
void BuildSeeSaw(eng::GameObject& root) {
    constexpr float kLength = 9.f, kPivot = 1.f, kLimit = 12.f, kHeight = 1.2f;
    auto* swapper = root.AddComponent<IOTrapSwapper>();
    auto wood = FlatColor("SeeSaw Wood", eng::Color::FromHex(0x9A6A3C));
    auto frame = FlatColor("SeeSaw Frame", eng::Color::FromHex(0x5E5E66));

    eng::GameObject* single = Child(root, "SeeSaw", {kLength * 0.5f, kHeight, 0.f});
    eng::GameObject* plank = Child(*single, "Plank");
    plank->SetLayer(kElementGroundLayer);
    auto* body = plank->AddComponent<eng::Rigidbody2D>();
    body->SetMass(30.f);
    body->SetAngularDrag(2.f);
    auto* box = plank->AddComponent<eng::BoxCollider2D>();
    box->SetSize({kLength, 0.3f});
    box->SetSharedMaterial(Material2D("Plank", 0.9f));
    auto* hinge = plank->AddComponent<eng::HingeJoint2D>();
    hinge->SetAnchor({kPivot, 0.f});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-kLimit, kLimit});
    MeshChild(*plank, "Board", MeshBuilder::Box({kLength, 0.3f, 3.4f}), wood, eng::Vec3(0.f));
    MeshChild(*single, "Pivot", MeshBuilder::Cone(0.6f, kHeight, 4), frame,
              {kPivot, -kHeight, 0.f});
    swapper->m_singleModeObjects.emplace_back(single);

    eng::GameObject* race = Child(root, "Hump");
    race->SetLayer(kElementGroundLayer);
    const std::vector<eng::Vec2> hump{{0.f, -0.4f},          {kLength, -0.4f}, {kLength, 0.f},
                                      {kLength - 3.f, 0.7f}, {3.f, 0.7f},      {0.f, 0.f}};
    race->AddComponent<eng::PolygonCollider2D>()->SetPoints(hump);
    MeshChild(*race, "Board", MeshBuilder::Extrude(hump, 3.4f, "Hump"), wood, {0.f, 0.f, -1.7f});
    swapper->m_iOModeObjects.emplace_back(race);
}

/// A road sign announcing a vehicle swap; removed once the player passes.
void BuildSwapSign(eng::GameObject& root) {
    root.SetLayer(kElementTriggerLayer);
    auto* area = root.AddComponent<eng::BoxCollider2D>();
    area->SetSize({1.f, 8.f});
    area->SetOffset({0.f, 3.f});
    area->SetIsTrigger(true);
    root.AddComponent<SwapVehicleTrigger>();
    MeshChild(root, "Pole", MeshBuilder::Box({0.12f, 2.4f, 0.12f}),
              FlatColor("Sign Pole", eng::Color::FromHex(0xC9CCD1)), {0.f, 1.2f, 2.2f});
    MeshChild(root, "Board", MeshBuilder::Box({1.1f, 0.8f, 0.08f}),
              FlatColor("Sign Board", eng::Color::FromHex(0xFFC83D)), {0.f, 2.6f, 2.2f},
              {0.f, 0.f, 45.f});
}

void RegisterIfNamed(const NamedTemplate& t, eng::Template::Build build) {
    if (!t.empty()) eng::TemplateLibrary::Register(t.name(), std::move(build));
}

void SetUpLayers() {
    auto name = [](int layer, const char* text) {
        if (eng::LayerMask::LayerToName(layer).empty()) eng::LayerMask::SetLayerName(layer, text);
    };
    name(kElementRockLayer, "Rocks");
    name(kElementDebrisLayer, "Debris");
    name(kElementAILayer, "AIBridge");
    // Broken planks fall on the ground only; the opponents' deck meets no
    // player, rock or debris.
    for (int layer = 0; layer < eng::LayerMask::kLayerCount; ++layer)
        if (layer != kElementGroundLayer)
            eng::Physics2D::IgnoreLayerCollision(kElementDebrisLayer, layer, true);
    for (int layer :
         {8, kElementGroundLayer, kElementRockLayer, kElementDebrisLayer, kElementWaterLayer})
        eng::Physics2D::IgnoreLayerCollision(kElementAILayer, layer, true);
}

}  // namespace

ElementLooksResult ReadElementLooks(const std::filesystem::path& file) {
    ElementLooksResult result;
    try {
        const JsonDocument doc = JsonDocument::Load(file, file.lexically_normal().string());
        JsonObject o = doc.root().Object();
        for (size_t i = 0; i < kEnviroTypeNames.size(); ++i)
            result.looks[static_cast<EnviroType>(i)] = ReadLook(o[kEnviroTypeNames[i]].Object());
        o.Finish();
    } catch (const ContentError& error) {
        result.error = error.what();
        return result;
    }
    result.ok = true;
    return result;
}

void RegisterElementTemplates(const ElementLooksResult& looks, const GameAssets& assets) {
    SetUpLayers();
    const ElementLook neutral;
    eng::TemplateLibrary::Register("WaterSplash", [](eng::GameObject& root) {
        BuildBurst(root, eng::Color(0.85f, 0.95f, 1.f, 0.9f), 30, 5.f, 0.22f, 0.9f);
    });
    eng::TemplateLibrary::Register(kLandingDustTemplate, [](eng::GameObject& root) {
        BuildBurst(root, eng::Color(0.72f, 0.65f, 0.55f, 0.8f), 14, 2.5f, 0.35f, 0.1f);
    });
    eng::TemplateLibrary::Register("MudSplash", [](eng::GameObject& root) {
        BuildBurst(root, eng::Color(0.36f, 0.24f, 0.13f, 1.f), 6, 3.f, 0.16f, 1.f);
    });
    eng::TemplateLibrary::Register("Obstacle_Bridge",
                                   [](eng::GameObject& root) { BuildBridge(root, true); });
    eng::TemplateLibrary::Register("Obstacle_HangingBridge",
                                   [](eng::GameObject& root) { BuildBridge(root, false); });
    eng::TemplateLibrary::Register("Obstacle_BridgeAnchor", BuildBridgeAnchor);
    eng::TemplateLibrary::Register("Obstacle_Rock", BuildRock);
    eng::TemplateLibrary::Register("Obstacle_Log", BuildLog);
    eng::TemplateLibrary::Register("Obstacle_Water", BuildWater);
    eng::TemplateLibrary::Register("Obstacle_RockFall", BuildRockFall);
    eng::TemplateLibrary::Register("Obstacle_Ramp", BuildRamp);
    eng::TemplateLibrary::Register("Obstacle_SeeSaw", BuildSeeSaw);
    eng::TemplateLibrary::Register("Obstacle_SwapSign", BuildSwapSign);
    eng::TemplateLibrary::Register(kCeilingTemplate, BuildCeiling);
    eng::TemplateLibrary::Register("Obstacle_Mud",
                                   [](eng::GameObject& root) { root.AddComponent<MudElement>(); });

    for (size_t e = 0; e < assets.listEnviroRealist.size(); ++e) {
        const Enviro& set = assets.listEnviroRealist[e];
        auto found = looks.looks.find(static_cast<EnviroType>(e));
        const ElementLook look = found != looks.looks.end() ? found->second : neutral;
        if (!set.waterMaterial.empty())
            eng::MaterialLibrary::Register(set.waterMaterial.name,
                                           WaterMaterial(set.waterMaterial.name, look.water));
        if (!set.rockMaterial.empty())
            eng::MaterialLibrary::Register(set.rockMaterial.name,
                                           FlatColor(set.rockMaterial.name, look.rock));
        if (!set.physicRockMaterial.empty())
            eng::MaterialLibrary::Register(set.physicRockMaterial.name,
                                           FlatColor(set.physicRockMaterial.name, look.physicRock));
        RegisterIfNamed(set.mudGO, [look](eng::GameObject& root) { BuildMud(root, look.mud); });
        RegisterIfNamed(set.psDust,
                        [look](eng::GameObject& root) { BuildWheelDust(root, look.dust); });
        RegisterIfNamed(set.waterfall2D,
                        [look](eng::GameObject& root) { BuildWaterfall(root, look.waterfall); });
    }
}

std::string MissingObstacleTemplate(const std::filesystem::path& obstaclesFile,
                                    const GameAssets& assets) {
    for (size_t o = 0; o < assets.obstacles.size(); ++o) {
        const ObstacleSO& pattern = assets.obstacles[o];
        for (size_t p = 0; p < pattern.objectsDatas.size(); ++p) {
            const NamedTemplate& prefab = pattern.objectsDatas[p].prefab;
            if (prefab.empty() || eng::TemplateLibrary::Has(prefab.name())) continue;
            return eng::Str(
                obstaclesFile.lexically_normal().string(), ": /", o, "/objectsDatas/", p,
                "/prefab: expected the name of an element template (no template is named \"",
                prefab.name(), "\")");
        }
    }
    return {};
}

}  // namespace game
