/*
 * Stages a timed award show out of coroutine sequences and tweens, and builds the podium and start
 * line from simple meshes. Control runs from PlayCeremony into the WinOrder sequence, which picks
 * the cars through LeadingCars and hands them to RankCars; that starts a second sequence,
 * Ceremony, which runs beside the first and calls ShowTrophy and RankCar. Neither sequence waits
 * for a tween, so delays and durations must be kept in step by hand. Level, cars and parts are
 * kept as handles across the waits and tested for null when used. Start has to lift the trophy
 * before ShowTrophy lowers it.
 */
#include "opponents/podium.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tween.h"
#include "level/level.h"
#include "vehicle/car_controller.h"

namespace game {

namespace {

constexpr float kThirdDelay = 0.5f;  // s after the trophy
constexpr float kNextDelay = 0.25f;  // s between two cars
constexpr float kDropHeight = 15.f;
constexpr float kDropForward = 7.5f;  // the drop starts this far towards the viewer
constexpr float kDropSeconds = 1.f;
constexpr float kPunchSeconds = 0.3f;
// Equal to kDropSeconds, as is kSettleDelay: the swell and the hop begin at the moment the drop
// ends. A longer drop needs both delays raised too, or two Move tweens would drive the car's
// position at once.
constexpr float kPunchDelay = 1.f;
constexpr float kSettleDelay = 1.f;
constexpr float kSettleSeconds = 0.7f;
constexpr float kSettleUp = 0.5f;

}  // namespace

// Turns the raw pointers into handles. A null part is accepted: the ceremony then leaves out the
// step that needs it. Must run before Start, which reads m_trophy.
void Podium::SetParts(const Parts& parts) {
    m_camera = parts.podiumVirtualCamera;
    for (size_t i = 0; i < 3; ++i) m_slots[i] = parts.truckTransforms[i];
    m_effect = parts.effectParticleSystem;
    m_trophy = parts.trophy;
}

void Podium::Start() {
    // Lifts the trophy by the 15 units that ShowTrophy takes off again in falls of 10 and 5. With
    // the template's height of 4.2 it waits at 19.2, falls to 9.2 and lands at 4.2. A change to
    // kTrophyRaise needs those two falls changed as well.
    if (eng::Transform* t = m_trophy.get())
        t->SetLocalPosition(t->localPosition() + eng::Vec3(0.f, kTrophyRaise, 0.f));
}

void Podium::RankCars(const std::array<CarController*, 3>& trucks) {
    // Stays set afterwards; calling RankCar or ShowTrophy directly does not set it.
    m_started = true;
    std::array<eng::Handle<CarController>, 3> handles;
    for (size_t i = 0; i < 3; ++i) handles[i] = trucks[i];
    StartSequence(Ceremony(handles));
}

// Takes the handles by value because a coroutine outlives the call that made it: a reference to
// the array in RankCars would dangle after the first wait. The cars start at 0.5, 0.75 and 1.0 s,
// winner last. Each needs 1 s to drop and 0.7 s to settle, so the last rests at 2.7 s, shortly
// before the trophy lands at 3.0 s.
eng::Sequence Podium::Ceremony(std::array<eng::Handle<CarController>, 3> trucks) {
    ShowTrophy();
    co_await eng::WaitSeconds(kThirdDelay);
    // The handle is resolved only when the car's turn comes; a null result makes RankCar return
    // and leaves the rest of the order unchanged.
    RankCar(trucks[2].get(), 2);
    co_await eng::WaitSeconds(kNextDelay);
    RankCar(trucks[1].get(), 1);
    co_await eng::WaitSeconds(kNextDelay);
    RankCar(trucks[0].get(), 0);
}

// Queues three tweens and returns at once: the drop onto the slot, then the swell and the hop
// together. An index outside 0 to 2, a null car or a null slot does nothing.
void Podium::RankCar(CarController* car, int index) {
    const eng::Transform* slotTransform =
        index >= 0 && index < 3 ? m_slots[static_cast<size_t>(index)].get() : nullptr;
    if (!car || !slotTransform) return;
    const eng::Vec3 slotAt = slotTransform->position();
    eng::Transform* t = car->transform();
    // Made kinematic before it is moved, so that physics does not work against the tweens that now
    // set its position.
    car->SetCarKinematic();
    t->SetEulerAngles({0.f, 90.f, 0.f});
    // The offset follows the world axes: 15 up and 7.5 towards −z, the side on which the template
    // puts its camera. InQuad then starts the fall slowly and speeds it up like a falling weight.
    t->SetPosition(slotAt + eng::Vec3(0.f, kDropHeight, -kDropForward));
    eng::GameObject* owner = car->gameObject();
    eng::Tween::Move(t, slotAt, kDropSeconds).SetEase(eng::Ease::InQuad).SetLink(owner);
    eng::Tween::PunchScale(t, eng::Vec3(0.6f), kPunchSeconds, 0, 0.f)
        .SetDelay(kPunchDelay)
        .SetLink(owner);
    // The car comes to rest 0.5 above its slot, not on it. Since bounceCurve peaks at 1.12 and
    // dips to 0.96 before ending at 1, the lift goes to about 0.56, back to 0.48 and then to 0.5.
    // A curve that did not end at 1 would leave the car at the wrong height.
    eng::Tween::Move(t, slotAt + eng::Vec3(0.f, kSettleUp, 0.f), kSettleSeconds)
        .SetDelay(kSettleDelay)
        .SetEase(bounceCurve)
        .SetLink(owner);
}

// Chains its stages through OnComplete: a 2.5 s fall with the spin, a 0.5 s bounce, then the
// particles at 3.0 s. Each call lowers the trophy by 15 in total and only Start lifts it, so it is
// meant to run once.
void Podium::ShowTrophy() {
    eng::Transform* t = m_trophy.get();
    if (!t) return;
    eng::GameObject* owner = t->gameObject();
    const eng::Vec3 at = t->position();
    const eng::Vec3 angles = t->eulerAngles();
    // The callbacks capture handles, not the raw pointer or this, because they run seconds later,
    // when the trophy or the effect may be gone.
    eng::Handle<eng::Transform> trophy = t;
    eng::Handle<eng::ParticleSystem> effect = m_effect;
    eng::Tween::Move(t, at - eng::Vec3(0.f, 10.f, 0.f), 2.5f)
        .SetEase(eng::Ease::OutBack)
        .SetLink(owner);
    // Two whole turns bring the trophy back to the facing it started with. FastBeyond360 lets the
    // angle run past a full circle. The next stage hangs on this tween, so its duration must match
    // the fall's 2.5 s.
    eng::Tween::Rotate(t, angles + eng::Vec3(0.f, 720.f, 0.f), 2.5f, eng::RotateMode::FastBeyond360)
        .SetEase(eng::Ease::InOutSine)
        .SetLink(owner)
        .OnComplete([trophy, effect] {
            eng::Transform* tt = trophy.get();
            if (!tt) return;
            // Starts from the position read now, where the first fall has ended, so the two falls
            // add up.
            eng::Tween::Move(tt, tt->position() - eng::Vec3(0.f, 5.f, 0.f), 0.5f)
                .SetEase(eng::Ease::OutBounce)
                .SetLink(tt->gameObject())
                .OnComplete([effect] {
                    if (eng::ParticleSystem* ps = effect.get()) ps->Play();
                });
        });
}

std::array<CarController*, 3> Podium::LeadingCars(Level& level) {
    std::array<CarController*, 3> trucks{};
    const size_t n = level.cars.size();
    // The race order keeps the leader at the back. With five cars the result is cars 4, 3 and 2;
    // with two cars it is 1 and 0 and the third entry stays null. The i < n test also keeps n - 1
    // - i from wrapping below zero.
    for (size_t i = 0; i < 3 && i < n; ++i) trucks[i] = level.cars[n - 1 - i].get();
    return trucks;
}

// Starts the sequence on the podium component and returns without waiting for it. On false nothing
// has started and OnCeremonyEnd will not be raised, so a caller that waits for the event must go
// on by itself.
bool Podium::PlayCeremony(Level& level) {
    eng::GameObject* go = level.podium();
    Podium* podium = go ? go->GetComponent<Podium>() : nullptr;
    if (!podium) return false;
    podium->StartSequence(podium->WinOrder(&level));
    return true;
}

eng::Sequence Podium::WinOrder(eng::Handle<Level> level) {
    // The template creates this camera with priority 0; raising it to 15 brings the view forward.
    // Nothing here lowers it again.
    if (eng::VirtualCamera* camera = m_camera.get()) camera->priority = kPodiumCameraPriority;
    co_await eng::WaitSeconds(kCeremonyLead);
    // The order is read after the lead wait, so it is the one that holds at that moment. If the
    // level is gone, neither cars nor trophy are shown, but the event below is still raised.
    if (Level* l = level.get()) RankCars(LeadingCars(*l));
    // Counts from the start of the ceremony, since RankCars does not wait for it. The 4 s must
    // therefore cover the 3.0 s until the trophy lands. The end comes 5.5 s after WinOrder began.
    co_await eng::WaitSeconds(kCeremonyTail);
    OnCeremonyEnd.Raise();
}

// --- templates ---------------------------------------------------------------------------------

namespace {

std::shared_ptr<eng::Material> Lit(const std::string& name, uint32_t rgb) {
    auto material = std::make_shared<eng::Material>(eng::Shader::Lit(), name);
    material->SetColor(eng::Color::FromHex(rgb));
    return material;
}

// The mesh and the material are shared, not built per child, so callers can pass the same pair to
// many children. The position is relative to the parent.
eng::GameObject* MeshChild(eng::GameObject& parent, const std::string& name,
                           const std::shared_ptr<eng::Mesh>& mesh,
                           const std::shared_ptr<eng::Material>& material, eng::Vec3 at) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(at);
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

struct Step {
    float x;       // centre along the podium
    float height;  // top above the podium's origin
    uint32_t color;
};

}  // namespace

void RegisterPodiumTemplate(const std::string& name) {
    eng::TemplateLibrary::Register(name, [](eng::GameObject& root) {
        constexpr float kStepWidth = 2.6f;
        constexpr float kStepDepth = 3.f;
        constexpr float kBase = 6.f;  // the steps reach this far below the origin
        // First in the middle, second on the left, third on the right.
        const Step steps[3] = {
            {0.f, 1.6f, 0xFFC83D}, {-kStepWidth, 1.05f, 0xC9CCD1}, {kStepWidth, 0.6f, 0xD08A4A}};
        Podium::Parts parts;
        for (int i = 0; i < 3; ++i) {
            const Step& s = steps[i];
            // The box reaches from the step's top down to 6 below the origin. For the first step h
            // is 7.6 and the centre 1.6 - 3.8 = -2.2, which puts the top at 1.6 and the bottom at
            // -6.
            const float h = s.height + kBase;
            MeshChild(root, "Step" + std::to_string(i + 1),
                      eng::MeshBuilder::Box({kStepWidth, h, kStepDepth}, "PodiumStep"),
                      Lit("PodiumStep" + std::to_string(i + 1), s.color),
                      {s.x, s.height - h / 2.f, 0.f});
            // A plain white bar marks each place, 0.7, 0.55 and 0.4 tall from first to third. Its
            // centre lies 0.03 in front of the step and it is 0.05 thick, which leaves a gap of
            // 0.005 so that the two faces do not flicker.
            MeshChild(root, "Number" + std::to_string(i + 1),
                      eng::MeshBuilder::Box({0.5f, 0.7f - 0.15f * static_cast<float>(i), 0.05f},
                                            "PodiumMark"),
                      Lit("PodiumMark", 0xFFFFFF),
                      {s.x, s.height - 0.6f, -kStepDepth / 2.f - 0.03f});
            // The car's origin rests this far above the step (wheels at −0.4, radius about 0.45).
            eng::GameObject* slot =
                eng::GameObject::Create("Slot" + std::to_string(i + 1), root.transform());
            // The 0.35 here and kSettleUp's 0.5 together give 0.85, just the wheel offset of 0.4
            // plus the radius of 0.45. Change one and the other must follow, or the cars will
            // float or sink.
            slot->transform()->SetLocalPosition({s.x, s.height + 0.35f, 0.f});
            parts.truckTransforms[static_cast<size_t>(i)] = slot->transform();
        }

        // The trophy: a cup on a stem and a foot, above the winner's step.
        eng::GameObject* trophy = eng::GameObject::Create("Trophy", root.transform());
        // This is the height at which the trophy lands; Podium::Start raises it from here.
        trophy->transform()->SetLocalPosition({0.f, 4.2f, 0.6f});
        const auto gold = Lit("Trophy", 0xFFD23F);
        MeshChild(*trophy, "Foot", eng::MeshBuilder::Box({0.9f, 0.2f, 0.9f}, "TrophyFoot"), gold,
                  {0.f, -0.9f, 0.f});
        // Spans -0.8 to -0.2, so it stands on the foot, whose top is at -0.8.
        MeshChild(*trophy, "Stem", eng::MeshBuilder::Box({0.2f, 0.6f, 0.2f}, "TrophyStem"), gold,
                  {0.f, -0.5f, 0.f});
        eng::GameObject* cup =
            MeshChild(*trophy, "Cup", eng::MeshBuilder::Cone(0.55f, 0.9f, 10, "TrophyCup"), gold,
                      {0.f, 0.25f, 0.f});
        cup->transform()->SetLocalEulerAngles({180.f, 0.f, 0.f});  // wide end up
        MeshChild(*trophy, "Handles", eng::MeshBuilder::Box({1.4f, 0.12f, 0.12f}, "TrophyHandles"),
                  gold, {0.f, 0.45f, 0.f});
        parts.trophy = trophy->transform();

        // Confetti bursting up over the steps.
        eng::GameObject* burst = eng::GameObject::Create("Confetti", root.transform());
        burst->transform()->SetLocalPosition({0.f, 2.5f, 0.f});
        burst->transform()->SetLocalEulerAngles(
            {-90.f, 0.f, 0.f});  // the cone emits along +z: upwards
        auto* confetti = burst->AddComponent<eng::ParticleSystem>();
        // Must stay off: the burst waits for the Play call at the end of ShowTrophy.
        confetti->playOnAwake = false;
        confetti->looping = false;
        confetti->duration = 1.f;
        confetti->rateOverTime = 0.f;
        // With a rate of 0, particles come from these bursts alone: 80 at once and 50 a quarter
        // second later. The 130 together stay below maxParticles.
        confetti->bursts = {{0.f, 80, 1, 0.01f}, {0.25f, 50, 1, 0.01f}};
        confetti->startLifetime = {1.4f, 2.2f};
        confetti->startSpeed = {6.f, 11.f};
        confetti->startSize = {0.12f, 0.25f};
        confetti->startColor = eng::Color::FromHex(0xFF5AA8);
        confetti->shapeAngle = 35.f;
        confetti->shapeRadius = 0.8f;
        confetti->gravityModifier = 0.6f;
        confetti->simulationSpace = eng::ParticleSimulationSpace::World;
        confetti->maxParticles = 200;
        parts.effectParticleSystem = confetti;

        // The podium view: in front of the steps, a little above, looking at them.
        eng::GameObject* view = eng::GameObject::Create("PodiumCamera", root.transform());
        // Far enough back that the three steps fit a portrait screen.
        const eng::Vec3 eye{0.f, 5.f, -18.f};
        const eng::Vec3 target{0.f, 2.4f, 0.f};
        view->transform()->SetLocalPosition(eye);
        // Looks along (0, -2.6, 18), a downward tilt of about 8 degrees.
        view->transform()->SetLocalRotation(eng::LookRotation(target - eye));
        auto* camera = view->AddComponent<eng::VirtualCamera>();
        camera->priority = 0;
        camera->fieldOfView = 55.f;
        camera->farClipPlane = 1000.f;
        parts.podiumVirtualCamera = camera;

        Podium* podium = root.AddComponent<Podium>();
        podium->SetParts(parts);
        // Rises past the half-way point, overshoots and settles at the top.
        podium->bounceCurve = eng::Curve({{0.f, 0.f, 0.f, 3.f},
                                          {0.55f, 1.12f, 0.f, 0.f},
                                          {0.8f, 0.96f, 0.f, 0.f},
                                          {1.f, 1.f, 0.f, 0.f}});
    });
}

void RegisterStartLineTemplate(const std::string& name) {
    eng::TemplateLibrary::Register(name, [](eng::GameObject& root) {
        // A chequered band across the road, two squares deep, and two posts.
        constexpr int kRows = 10;
        constexpr float kSquare = 0.4f;
        const auto white = Lit("StartLineWhite", 0xF4F4F4);
        const auto black = Lit("StartLineBlack", 0x202226);
        const auto square = eng::MeshBuilder::Box({kSquare, 0.04f, kSquare}, "StartLineSquare");
        // The band is centred on the origin: columns at x = -0.2 and 0.2, rows from z = -1.8 to
        // 1.8. The parity of row + col alternates the colours both ways, and at y = 0.02 the 0.04
        // thick squares rest on the ground.
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < kRows; ++row)
                MeshChild(root, "Square", square, (row + col) % 2 == 0 ? white : black,
                          {(static_cast<float>(col) - 0.5f) * kSquare, 0.02f,
                           (static_cast<float>(row) - kRows / 2.f + 0.5f) * kSquare});
        const auto post = eng::MeshBuilder::Box({0.12f, 2.2f, 0.12f}, "StartLinePost");
        const auto red = Lit("StartLinePost", 0xE23B3B);
        // Half the band is 10 * 0.4 / 2 = 2, so the posts stand at z = -2.1 and 2.1, just outside
        // it. Their centre at half of 2.2 puts the foot on the ground.
        MeshChild(root, "PostNear", post, red, {0.f, 1.1f, -kRows * kSquare / 2.f - 0.1f});
        MeshChild(root, "PostFar", post, red, {0.f, 1.1f, kRows * kSquare / 2.f + 0.1f});
    });
}

}  // namespace game
