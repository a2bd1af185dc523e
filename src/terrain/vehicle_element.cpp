/*
 * Builds a car's dust, sound and landing parts and drives the dust at run time.
 * AddCarEnvironmentParts fills the dust list with placeholders, the back wheel's pair before the
 * front's. SetupElement later replaces the effects slot by slot, and Update picks the wheel to
 * test from the slot number alone. The order of that list is therefore what ties the three steps
 * together.
 */
#include "terrain/vehicle_element.h"

#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "terrain/element_layers.h"
#include "vehicle/car_controller.h"
#include "vehicle/fx_on_collision.h"
#include "vehicle/sfx_on_collision.h"
#include "vehicle/tire.h"

namespace game {

void VehicleElement::Awake() {
    EnviroElement::Awake();
    // The wheel dust is only seen: nothing to switch on and off each frame
    // in a run without a picture.
    if (eng::Application::skipsInvisibleWork()) SetReceivesUpdate(false);
    // A controller that is already set is kept; the lookup on this object is the fallback.
    if (!m_carController) m_carController = GetComponent<CarController>();
    if (currentEnviroType)
        if (const std::optional<EnviroType> type = currentEnviroType()) EnviroSwitch(*type);
}

void VehicleElement::SetupElement() {
    const Enviro* set = EnviroOf(m_enviroType);
    const eng::TemplateRef dust = set ? set->psDust.Get() : nullptr;
    // Without a dust template for this environment the effects already in place stay and keep
    // working.
    if (!dust) return;
    for (auto& handle : m_listPSDust) {
        eng::ParticleSystem* old = handle.get();
        if (!old) continue;
        eng::Transform* t = old->transform();
        // Pose and parent are read from the old effect while it still exists, because t must not
        // be used after the DestroyImmediate below. The new effect takes over the same slot, so
        // the wheel order survives the swap.
        eng::GameObject* created = dust->Instantiate(t->position(), t->rotation(), t->parent());
        eng::DestroyImmediate(old->gameObject());
        handle = created->GetComponent<eng::ParticleSystem>();
    }
    // The controller's list has to be assigned again after a swap, since its earlier handles refer
    // to the effects just destroyed.
    if (CarController* car = m_carController.get()) car->particleSystems = m_listPSDust;
}

void VehicleElement::Update() {
    const CarController* car = m_carController.get();
    if (!car) return;
    const eng::Rigidbody2D* body = car->rigidBody.get();
    // A missing body counts as speed 0, which is below the threshold, so dust that is playing gets
    // stopped.
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    for (size_t i = 0; i < m_listPSDust.size(); ++i) {
        eng::ParticleSystem* ps = m_listPSDust[i].get();
        if (!ps) continue;
        // With four entries, slot 1 follows the back tire and slot 2 the front one.
        const bool grounded = i < 2 ? car->backTireGrounded : car->frontTireGrounded;
        if (grounded && speed > kDustSpeed) {
            // Asking for the emitting state first means Play and Stop are called on a change, not
            // on every frame.
            if (!ps->isEmitting()) ps->Play();
        } else if (ps->isEmitting()) {
            ps->Stop();
        }
    }
}

namespace {

/// A dust placeholder (replaced at the first environment switch).
eng::ParticleSystem* DustPlaceholder(eng::GameObject& chassis, eng::Vec3 local) {
    eng::GameObject* go = eng::GameObject::Create("WheelDust", chassis.transform());
    go->transform()->SetLocalPosition(local);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    // Left to Update, which starts the dust once the wheel is grounded and the car is fast enough.
    ps->playOnAwake = false;
    return ps;
}

// Takes a layer index and turns it into a mask: layer 3 gives 1 << 3 = 8. Passing a mask here
// would select the wrong layer.
SfxTrigger Rule(std::vector<std::string> names, std::string tag, int layer, bool velocity,
                bool once) {
    SfxTrigger t;
    t.sfxNames = std::move(names);
    t.tag = std::move(tag);
    t.layerMask = 1 << layer;
    t.velocityAffected = velocity;
    t.once = once;
    return t;
}

}  // namespace

void AddCarEnvironmentParts(eng::GameObject& chassis, CarController& controller) {
    const int groundLayer = kElementGroundLayer;
    auto* element = chassis.AddComponent<VehicleElement>();
    element->m_carController = &controller;
    // Dust stands at the wheels' contact points, one in front of and one behind each wheel.
    const Tire* wheels[2] = {controller.backTire(), controller.frontTire()};
    // The back wheel must come first, because Update treats the first two entries as its dust.
    for (const Tire* tire : wheels) {
        if (!tire) continue;
        // The wheel's local position is reused as a position under the chassis, so it assumes that
        // both share one local space. A wheel at (1, 0.2, 0) gets its dust at (1, -0.25, -0.3) and
        // (1, -0.25, 0.3).
        const eng::Vec3 at = tire->transform()->localPosition() - eng::Vec3(0.f, 0.45f, 0.f);
        element->m_listPSDust.emplace_back(
            DustPlaceholder(chassis, at + eng::Vec3(0.f, 0.f, -0.3f)));
        element->m_listPSDust.emplace_back(
            DustPlaceholder(chassis, at + eng::Vec3(0.f, 0.f, 0.3f)));
    }

    // Landings: each wheel that meets the ground fast raises dust and thumps.
    for (Tire* tire : {controller.backTire(), controller.frontTire()}) {
        if (!tire) continue;
        eng::GameObject& wheel = *tire->gameObject();
        auto* source = wheel.AddComponent<eng::AudioSource>();
        source->SetPlayOnAwake(false);
        auto* sfx = wheel.AddComponent<SFXOnCollision>();
        sfx->SetSource(source);
        sfx->SetRigidBody2D(tire->rigidBody.get());
        // Ground and rock share the tag "Untagged", so the layer is what tells their sounds apart.
        sfx->SetTriggers({},
                         {Rule({"Car Impact", "Car Impact 2"}, "Untagged", groundLayer, true, true),
                          Rule({"Wood Impact"}, "Bridge", kElementPlankLayer, true, true),
                          Rule({"Wood Impact"}, "LogBridge", kElementFloatLayer, true, true),
                          Rule({"Rock Impact"}, "Untagged", kElementRockLayer, true, true)});
        auto* fx = wheel.AddComponent<FXOnCollision>();
        fx->SetType(TypeCollider::Tire);
        fx->SetCollisionType(CollisionType::Enter);
        fx->SetMagnitudeForFX(kLandingDustSpeed);
        fx->SetFX(eng::TemplateLibrary::Find(kLandingDustTemplate));
    }
    // Crashes of the body itself.
    auto* source = chassis.AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    auto* sfx = chassis.AddComponent<SFXOnCollision>();
    sfx->SetSource(source);
    sfx->SetRigidBody2D(controller.rigidBody.get());
    // The body has rules for ground and rock alone; the two wood sounds belong to the wheels.
    sfx->SetTriggers({}, {Rule({"Car Impact 2"}, "Untagged", groundLayer, true, true),
                          Rule({"Rock Impact"}, "Untagged", kElementRockLayer, true, true)});
}

}  // namespace game
