// The car controller's set-up, drive model, stuck rule, motor sound and
// haptics, and stop operations. The cosmetics (car model, flag, trails) and
// the motor loops' start live in car_controller_cosmetics.cpp.
#include "vehicle/car_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "vehicle/car_host.h"
#include "vehicle/car_name_plate.h"
#include "vehicle/car_stats.h"
#include "vehicle/drive_finger.h"
#include "vehicle/tire.h"

namespace game {

namespace {

constexpr eng::Vec2 kUp{0.f, 1.f};
constexpr eng::Vec2 kDown{0.f, -1.f};

// Without a host this returns false, so a car outside a running game keeps its wheels frozen and
// ignores the triggers.
bool InputOpen() {
    const ICarHost* host = CarHost::Get();
    return host && host->canInput() && host->isInGame();
}

}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

// Must run before Init, which already uses the tires, the chassis and the audio sources. A missing
// chassis, tire, smoke or crown is tolerated, because each use below tests its handle first.
void CarController::SetParts(const Parts& parts) {
    m_bodyParent = parts.bodyParent;
    m_smokePS = parts.smokePS;
    m_crownAnimator = parts.crown;
    m_carAudioSourceLow = parts.audioLow;
    m_carAudioSourceHigh = parts.audioHigh;
    m_carAudioSourceRoadContact = parts.audioRoadContact;
    rigidBody = parts.rigidBody;
    m_frontTire = parts.frontTire;
    m_backTire = parts.backTire;
    m_trailLeftTransform = parts.trailLeft;
    m_trailRightTransform = parts.trailRight;
}

Tire* CarController::frontTire() const {
    return m_frontTire.get();
}
Tire* CarController::backTire() const {
    return m_backTire.get();
}
eng::AudioSource* CarController::audioLow() const {
    return m_carAudioSourceLow.get();
}
eng::AudioSource* CarController::audioHigh() const {
    return m_carAudioSourceHigh.get();
}
eng::AudioSource* CarController::audioRoadContact() const {
    return m_carAudioSourceRoadContact.get();
}
eng::GameObject* CarController::crown() const {
    return m_crownAnimator.get();
}
eng::ParticleSystem* CarController::smoke() const {
    return m_smokePS.get();
}

// Falls back to default-constructed settings while no configuration is available, so callers can
// use the returned reference without a null test.
const GameSettings& CarController::Settings() {
    static const GameSettings kDefaults;
    const GameConfig* config = ApplicationManager::config();
    return config ? config->game : kDefaults;
}

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined. With mask 0x100, layer 8 gives (0x100 >> 8) & 1 = 1 and counts as ground, while
// layer 9 gives 0.
bool CarController::IsGroundLayer(int layer) {
    return layer >= 0 && layer < 32 &&
           ((Settings().groundLayerMask >> static_cast<unsigned>(layer)) & 1u) != 0;
}

// --- lifecycle --------------------------------------------------------------------------

void CarController::Awake() {
    if (IsOpponent()) return;
    // The callbacks capture this, so both connections must be cut before the controller goes away;
    // OnDestroy does that. Opponents have returned above and never react to the player's purchases
    // or equipment.
    m_equipConnection = GameDatas::onEquipUnlockableContentAction.Add(
        [this](const UnlockableContentPtr& content) { OnEquipUnlockableContent(content); });
    // An upgrade bought (or a trial taken) while the car is in the level is
    // on the road at once.
    m_upgradeConnection = GameDatas::onApplyCarUpgrades.Add(
        [this](const UnlockableContentPtr& car) { SetupCarUpgrades(car); });
    // Pairs with the call in OnDestroy: the default listener stays off for as long as the player's
    // car exists.
    if (ICarHost* host = CarHost::Get()) host->SetDefaultAudioListenerEnabled(false);
}

void CarController::OnDestroy() {
    if (!IsOpponent()) {
        m_equipConnection.Disconnect();
        m_upgradeConnection.Disconnect();
        if (ICarHost* host = CarHost::Get()) host->SetDefaultAudioListenerEnabled(true);
    }
    // Outside the player-only block because Start creates trails for opponents as well.
    DestroyTrails();
}

void CarController::Start() {
    // A new player's car starts with the drive finger up.
    if (!IsOpponent()) DriveFinger::Release();
    CreateTrails();
}

// --- set-up -----------------------------------------------------------------------------

void CarController::Init(const UnlockableContentPtr& car, const UnlockableContentPtr& body,
                         const UnlockableContentPtr& wheel, const UnlockableContentPtr& flagItem) {
    const ICarHost* host = CarHost::Get();
    // Read later by UpdateRank, which forwards the rank to the name plate only in race mode.
    m_IOActive = Settings().cohortFakeMulti != 0 || (host && host->isInTournament());

    // The model has to exist before the skin is applied, because the skin goes onto the model's
    // body renderer.
    CreateCarModel(car);
    ApplyBodySkin(body);
    const bool opponent = IsOpponent();
    if (Tire* tire = m_frontTire.get()) tire->Init(wheel, opponent);
    if (Tire* tire = m_backTire.get()) tire->Init(wheel, opponent);

    // The drive values come from the selected car, not from the car whose model was just created,
    // because SetupCarUpgrades reads the level saved for the selected car. The passed item serves
    // only when no game data is available or the lookup finds nothing.
    UnlockableContentPtr selected = car;
    if (const GameDatas* datas = ApplicationManager::datas())
        selected = datas->GetUnlockableContent(UnlockableContentType::CAR, datas->selectedCar());
    SetupCarUpgrades(selected ? selected : car);

    if (opponent) {
        TintOpponentModel();
    } else {
        AttachFlag(flagItem, false);
    }
    // The loops start silent. InitMotorAudioSource and MotorSound raise their volumes later, so
    // this must come before either of them.
    StartLoop(m_carAudioSourceLow.get(), kMotorLowSfx);
    StartLoop(m_carAudioSourceHigh.get(), kMotorHighSfx);
    StartLoop(m_carAudioSourceRoadContact.get(), kRoadContactSfx);
}

// Both checks stand before the first write, so a refused item leaves the old masses, speeds and
// friction complete instead of a mix of two cars. It runs from Init and again whenever upgrades
// are applied during a level, so it must stay repeatable.
void CarController::SetupCarUpgrades(const UnlockableContentPtr& car) {
    if (!car) {
        eng::LogError("CarController on '" + gameObject()->name +
                      "': SetupCarUpgrades without a car item");
        return;
    }
    std::string problem;
    if (!IsCarDatasComplete(car->carDatas, &problem)) {
        eng::LogError("Car '" + car->name + "': incomplete carDatas (" + problem +
                      "); its upgrades are not applied");
        return;
    }
    const GameDatas* datas = ApplicationManager::datas();
    // Without game data the car gets its level 0 values.
    const int level = datas ? datas->selectedCarLevel() : 0;
    const CarDatas& data = car->carDatas;
    const CarStats stats = GetCarStat(data, level);

    m_carTorque = data.carTorque;
    m_maxAngularVelocity = data.maxSpeed;
    if (eng::Rigidbody2D* chassis = rigidBody.get()) chassis->SetMass(data.carMass);
    // Each wheel is handled on its own: a tire without a body still gets its friction, and one
    // without a material still gets its mass.
    for (Tire* tire : {m_frontTire.get(), m_backTire.get()}) {
        if (!tire) continue;
        if (eng::Rigidbody2D* wheelBody = tire->rigidBody.get())
            wheelBody->SetMass(tire == m_frontTire.get() ? data.wheelFrontMass
                                                         : data.wheelBackMass);
        if (tire->tirePhysicsMaterial) tire->tirePhysicsMaterial->friction = stats.friction;
    }
    // The plain fields are the values in effect and the saved ones are the base that Update scales
    // every frame. Both are written here so that a physics step running before the next Update
    // already uses the new numbers.
    m_frontSpeed = m_backSpeed = stats.wheelSpeed;
    m_carSpeed = stats.acceleration;
    m_savedSpeed = stats.acceleration;
    m_savedFrontSpeed = m_savedBackSpeed = stats.wheelSpeed;
}

// --- shared steps -----------------------------------------------------------------------

void CarController::FreezeWheels(bool freeze) {
    for (Tire* tire : {m_frontTire.get(), m_backTire.get()})
        if (tire && tire->rigidBody) tire->rigidBody->SetFreezeRotation(freeze);
}

// Clears every constraint, not just the rotation freeze, so a constraint put on a wheel body
// elsewhere does not outlast the next Update with input open.
void CarController::FreeWheels() {
    for (Tire* tire : {m_frontTire.get(), m_backTire.get()})
        if (tire && tire->rigidBody)
            tire->rigidBody->SetConstraints(eng::RigidbodyConstraints2D::None);
}

// The minimum is taken on signed spins and the sign dropped afterwards. Forward drive gives
// negative spin, so wheels at -1000 and -400 deg/s yield 1000, and wheels at 300 and 500 yield
// 300. The motor sound and the haptic pulses both depend on this number.
float CarController::SlowestWheelSpin() const {
    const Tire* front = m_frontTire.get();
    const Tire* back = m_backTire.get();
    if (!front || !back || !front->rigidBody || !back->rigidBody) return 0.f;
    return std::fabs(
        std::min(front->rigidBody->angularVelocity(), back->rigidBody->angularVelocity()));
}

bool CarController::EitherWheelTouches() const {
    const Tire* front = m_frontTire.get();
    const Tire* back = m_backTire.get();
    return (front && front->contactCount != 0) || (back && back->contactCount != 0);
}

// --- frame handler ------------------------------------------------------------------------

void CarController::Update() {
    // While input is closed the wheels are held and nothing else of the frame runs: no probes, no
    // touch, no pulses and no sound update. The first open frame releases the wheels again.
    if (!InputOpen()) {
        FreezeWheels(true);
        return;
    }
    FreeWheels();

    const eng::Rigidbody2D* chassis = rigidBody.get();
    const float x = chassis ? chassis->position().x : transform()->position().x;
    // Always scaled from the saved values, never from the current ones, or the factor would
    // compound each frame. A saved speed of 100 becomes 60 at x = -1 and returns to 100 as soon as
    // x reaches 0.
    const float factor = x < 0.f ? kBehindOriginFactor : 1.f;
    m_frontSpeed = m_savedFrontSpeed * factor;
    m_backSpeed = m_savedBackSpeed * factor;
    m_carSpeed = m_savedSpeed * factor;

    // Probing and touch come before the haptics, which need this frame's isMoving. The probe
    // results and the input are then used by the physics step.
    ProbeGround();
    ReadTouch();
    MotorHaptic();
    if (!eng::Application::skipsInvisibleWork()) MotorSound(1.f);  // only heard
}

void CarController::ProbeGround() {
    // Only this flag is cleared per frame. The two wheel flags stay set once a wheel has been over
    // a bridge, and BridgeAssistAndDrive reads them in that sense.
    m_isOnBridge = false;
    const int mask = static_cast<int>(Settings().groundLayerMask);
    const eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*gameObject());
    const eng::Vec2 up = eng::ToVec2(transform()->up());

    // Straight down from the chassis and from each wheel, in one query.
    const Tire* tires[2] = {m_frontTire.get(), m_backTire.get()};
    bool* tireOnBridge[2] = {&m_isFrontOnBridge, &m_isBackOnBridge};
    std::array<eng::Ray2D, 3> rays;
    std::array<eng::RaycastHit2D, 3> hits;
    rays[0] = {eng::ToVec2(transform()->position()), kDown, kGroundProbeLength};
    // Slot 0 is the chassis. Existing tires are packed behind it without gaps, so count is 1 to 3
    // and only that many rays are handed over.
    size_t count = 1;
    for (const Tire* tire : tires)
        if (tire) rays[count++] = {eng::ToVec2(tire->transform()->position()), kDown, kGroundProbeLength};
    world.Raycasts(std::span(rays.data(), count), hits, mask);

    const eng::RaycastHit2D& centre = hits[0];
    // With no ground within reach below the chassis, the wheel hits are ignored and
    // m_carAngleToGround keeps its last value, while m_isOnBridge is already false.
    if (!centre) return;
    m_carAngleToGround = eng::Angle(up, centre.normal);
    m_isOnBridge = centre.collider->CompareTag("Bridge");
    // Walks the hits in the same packed order in which the rays were built. If the front tire is
    // missing, the back tire's result is in slot 1, so next may advance only for tires that exist.
    size_t next = 1;
    for (int i = 0; i < 2; ++i) {
        if (!tires[i]) continue;
        const eng::RaycastHit2D& hit = hits[next++];
        // A miss has no normal: it counts as angle 0.
        const float angle = hit ? eng::Angle(up, hit.normal) : 0.f;
        // The smallest angle wins: 60 under the chassis, 35 under the front wheel and 50 under the
        // back one give 35. A single wheel that misses brings the result down to 0, which keeps
        // the bridge assist from starting.
        m_carAngleToGround = std::min(m_carAngleToGround, angle);
        if (hit && hit.collider->CompareTag("Bridge")) {
            m_isOnBridge = true;
            *tireOnBridge[i] = true;
        }
    }
}

// Acts only on the frames where the finger changes state; between them isMoving holds its value.
void CarController::ReadTouch() {
    // The drive finger: the held touch, or a tap that toggles (a comfort setting).
    const DriveFinger::Change change = DriveFinger::ThisFrame();
    if (change == DriveFinger::Change::Down) {
        if (eng::ParticleSystem* smoke = m_smokePS.get()) smoke->Play();
        isMoving = true;
        // Stopping a pulse in the middle of its wait means its last line never runs, so the
        // enabled flag has to be set by hand here. Otherwise it would stay false and no further
        // pulse could start.
        if (m_motorHapticPulse) m_motorHapticPulse.Stop();
        m_motorHapticEnabled = true;
    } else if (change == DriveFinger::Change::Up) {
        if (eng::ParticleSystem* smoke = m_smokePS.get()) smoke->Stop();
        isMoving = false;
    }
}

// --- physics step -------------------------------------------------------------------------

void CarController::FixedUpdate() {
    if (!enabled()) return;
    CountTrappedOnItsBack();
    // The trapped count may just have failed the level and disabled the controller; no more force
    // may be applied in that same step.
    if (!enabled()) return;
    BridgeAssistAndDrive(eng::Time::deltaTime());
}

// Impulses are multiplied by dt, so the speeds and torques are amounts per second whatever the
// step length. Positive torque turns counter-clockwise, which lifts the nose of a car facing
// right; negative torque on a wheel rolls it towards +x. The numbered parts run in order, and the
// stuck case returns before normal drive.
void CarController::BridgeAssistAndDrive(float dt) {
    eng::Rigidbody2D* chassis = rigidBody.get();
    Tire* front = m_frontTire.get();
    Tire* back = m_backTire.get();
    if (!chassis || !front || !back || !front->rigidBody || !back->rigidBody) return;
    eng::Rigidbody2D& frontBody = *front->rigidBody;
    eng::Rigidbody2D& backBody = *back->rigidBody;
    const eng::Vec2 right = eng::ToVec2(transform()->right());
    const bool touching = front->contactCount != 0 || back->contactCount != 0;

    // 1. Bridge assist: tilt the nose up and pull the front wheel onto the planks.
    bool assisted = false;
    if (isMoving && m_isOnBridge) {
        // Between 50 and 80 degrees the assist also needs a wheel in contact or a forward speed
        // below 2, so a fast car in the air is left alone. Above 80 degrees it applies regardless.
        if (m_carAngleToGround > 50.f && (touching || chassis->velocity().x < 2.f)) {
            if (m_isFrontOnBridge || m_isBackOnBridge) m_bridgeMove = true;
            assisted = true;
        } else if (m_carAngleToGround > 80.f) {
            m_bridgeMove = true;
            assisted = true;
        }
        if (assisted) {
            chassis->AddTorque(180.f * dt, eng::ForceMode2D::Impulse);
            frontBody.AddForce(right * m_carSpeed * dt, eng::ForceMode2D::Impulse);
        }
    }
    // 2. Settling once the chassis is level again.
    if (!assisted && m_bridgeMove && m_carAngleToGround < 20.f) {
        m_bridgeMove = false;
        frontBody.SetAngularVelocity(0.f);
        backBody.SetAngularVelocity(0.f);
        chassis->SetAngularVelocity(chassis->angularVelocity() * 0.5f);
    }
    // 3. Stuck: roll it free with eight times the air control.
    if (timeStartStay != -1.f) {
        if (isMoving) chassis->AddTorque(m_carTorque * -8.f * dt, eng::ForceMode2D::Impulse);
        return;
    }
    // 4. Drive, air control, coasting.
    backTireGrounded = back->contactCount != 0;
    frontTireGrounded = front->contactCount != 0;
    if (touching) {
        if (isMoving) {
            chassis->AddForce(right * m_carSpeed * dt, eng::ForceMode2D::Impulse);
            frontBody.AddTorque(-(m_frontSpeed * dt), eng::ForceMode2D::Impulse);
            backBody.AddTorque(-(m_backSpeed * dt), eng::ForceMode2D::Impulse);
            // The limit applies after this step's torque, and only while driving on the ground. It
            // works in both directions: with a limit of 4500, a spin of -4700 becomes -4500.
            for (eng::Rigidbody2D* wheel : {&frontBody, &backBody})
                wheel->SetAngularVelocity(eng::Clamp(wheel->angularVelocity(),
                                                     -m_maxAngularVelocity, m_maxAngularVelocity));
        }
    } else if (isMoving) {
        chassis->AddTorque(-(m_carTorque * dt), eng::ForceMode2D::Impulse);
    } else {
        // Off the ground with the finger up, the wheels lose a third of their spin per step: 900,
        // 600, 400. On the ground with the finger up nothing is applied and the car rolls on.
        frontBody.SetAngularVelocity(frontBody.angularVelocity() / 1.5f);
        backBody.SetAngularVelocity(backBody.angularVelocity() / 1.5f);
    }
    // Only the back wheel decides about the trails, and both bridge kinds count as no grip, so no
    // marks are drawn on planks.
    const bool grip = back->contactCount != 0 && back->contactType != "Bridge" &&
                      back->contactType != "LogBridge";
    SetTrailsEmitting(isMoving && grip);
}

// --- stuck rule ---------------------------------------------------------------------------

void CarController::OnTriggerStay2D(eng::Collider2D& other) {
    if (!enabled() || !InputOpen() || !IsGroundLayer(other.gameObject()->layer())) return;
    const eng::Rigidbody2D* chassis = rigidBody.get();
    // The speed matters only for starting the count. Once it runs, the car may move faster, for
    // instance through the stuck torque, and the count goes on until the trigger leaves the
    // ground. Started at 10.0 s, it fails the level on the first callback after 13.0 s.
    if (timeStartStay == -1.f) {
        const float limit = StandsOnItsTail() ? kCrawlSpeed : kStuckSpeed;
        if (chassis && glm::length(chassis->velocity()) < limit)
            timeStartStay = eng::Time::time();
        return;
    }
    if (eng::Time::time() - timeStartStay > kStuckSeconds) {
        if (ICarHost* host = CarHost::Get()) host->ReportLevelFailed();
        // Disabling makes the guard at the top reject later callbacks, so the failure is reported
        // once.
        SetEnabled(false);
    }
}

void CarController::OnTriggerExit2D(eng::Collider2D& other) {
    if (!enabled() || !InputOpen() || !IsGroundLayer(other.gameObject()->layer())) return;
    // The next slow contact starts a full new count; time already spent stuck is not carried over.
    timeStartStay = -1.f;
}

bool CarController::StandsOnItsTail() const {
    return transform()->up().y < kTippedUpY && backTireGrounded && !frontTireGrounded;
}

// The ray follows the world's up axis, not the car's, because the car is lying on its back or side
// when this is asked.
bool CarController::LiesUnderARoof() const {
    const eng::Rigidbody2D* chassis = rigidBody.get();
    if (!chassis) return false;
    const eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*gameObject());
    return static_cast<bool>(world.Raycast(chassis->position(), {0.f, 1.f}, kRoofProbeLength,
                                           static_cast<int>(Settings().groundLayerMask)));
}

void CarController::CountTrappedOnItsBack() {
    const eng::Rigidbody2D* chassis = rigidBody.get();
    // An up.y of 0.35 corresponds to a tilt of about 70 degrees from upright. Anything less
    // tilted, or closed input, resets the count, so paused time does not add to it.
    if (!InputOpen() || !chassis || transform()->up().y > kTrappedUpY) {
        m_trappedSince = -1.f;
        return;
    }
    const eng::Vec2 at = chassis->position();
    // Moving away from the stored spot restarts both the time and the spot. A car rocking 2 units
    // to and fro keeps its count, while one that has slid 2.6 units begins again from there.
    if (m_trappedSince == -1.f || glm::length(at - m_trappedAt) > kTrappedDrift) {
        m_trappedSince = eng::Time::time();
        m_trappedAt = at;
        return;
    }
    // The roof probe only once the shorter count has run out.
    const float trapped = eng::Time::time() - m_trappedSince;
    if (trapped > kRockingSeconds || (trapped > kStuckSeconds && LiesUnderARoof())) {
        m_trappedSince = -1.f;
        if (ICarHost* host = CarHost::Get()) host->ReportLevelFailed();
        SetEnabled(false);
    }
}

// --- motor sound and haptics --------------------------------------------------------------

void CarController::MotorSound(float volumeMultiplier) {
    const float v = volumeMultiplier;
    const float w = SlowestWheelSpin();
    const float m = m_maxAngularVelocity;
    const float dt = eng::Time::deltaTime();
    // Reaches 1 at half the spin limit, so the low loop, the pitch and the road loop peak earlier
    // than the high loop's volume. At 1125 of 4500 deg/s with multiplier 1 the targets are: high
    // volume 0.1, pitch 1.15, low volume 0.55, road volume 0.3.
    const float halfSpin = eng::InverseLerp(0.f, m * 0.5f, w);
    if (eng::AudioSource* high = m_carAudioSourceHigh.get()) {
        // SmoothDamp keeps its rate of change in the reference between frames, so each filter
        // needs its own field; sharing one would mix their movements.
        high->SetVolume(eng::SmoothDamp(high->volume(), v * 0.4f * eng::InverseLerp(0.f, m, w),
                                        currentRefVelocityHigh, 0.3f, dt));
        high->SetPitch(eng::SmoothDamp(high->pitch(), eng::Lerp(1.f, 1.3f, halfSpin),
                                       currentRefVelocityHighPitch, 0.3f, dt));
    }
    if (eng::AudioSource* low = m_carAudioSourceLow.get())
        low->SetVolume(eng::SmoothDamp(low->volume(), eng::Lerp(0.3f, 0.8f, halfSpin) * v,
                                       currentRefVelocityLow, 0.1f, dt));
    if (eng::AudioSource* road = m_carAudioSourceRoadContact.get()) {
        if (EitherWheelTouches())
            road->SetVolume(eng::SmoothDamp(road->volume(), v * 0.6f * halfSpin,
                                            currentRefVelocityRoadContact, 0.3f, dt));
        else
            road->SetVolume(
                eng::SmoothDamp(road->volume(), 0.f, currentRefVelocityRoadContact, 0.1f, dt));
    }
}

void CarController::MotorHaptic() {
    if (IsOpponent() || !isMoving || !m_motorHapticEnabled) return;
    const float w = SlowestWheelSpin();
    // The pause shrinks as the spin grows: 300 deg/s gives 0.67 s, 1000 gives 0.2 s and 4000 gives
    // 0.05 s. Below 250 it stays at 0.8 s, and the test for zero avoids a division by zero at
    // standstill.
    const float d = w > 0.f ? std::min(200.f / w, 0.8f) : 0.8f;
    m_motorHapticPulse = StartSequence(MotorHapticPulse(d));
}

eng::Sequence CarController::MotorHapticPulse(float d) {
    // Cleared for the length of the wait, so the call made every frame by Update cannot start a
    // second pulse on top of this one. The wait d also selects the strength: 0.05 s plays the
    // medium impact, 0.2 s the light one and 0.67 s the selection tick.
    m_motorHapticEnabled = false;
    if (d <= 0.1f)
        eng::Haptics::Play(eng::HapticPattern::MediumImpact);
    else if (d <= 0.5f)
        eng::Haptics::Play(eng::HapticPattern::LightImpact);
    else
        eng::Haptics::Play(eng::HapticPattern::Selection);
    co_await eng::WaitSeconds(d);
    m_motorHapticEnabled = true;
}

// --- rank, podium, stop -------------------------------------------------------------------

void CarController::UpdateRank(int rank) {
    if (eng::GameObject* crownObject = m_crownAnimator.get()) crownObject->SetActive(rank == 1);
    if (m_IOActive)
        if (ACarNamePlate* plate = fakeId.get()) plate->UpdateRank(rank);
}

void CarController::SetCarKinematic() {
    eng::Rigidbody2D* bodies[3] = {rigidBody.get(), nullptr, nullptr};
    if (Tire* tire = m_frontTire.get()) bodies[1] = tire->rigidBody.get();
    if (Tire* tire = m_backTire.get()) bodies[2] = tire->rigidBody.get();
    for (eng::Rigidbody2D* body : bodies) {
        if (!body) continue;
        // A kinematic body ignores forces but still moves with its own velocity, so both
        // velocities have to be zeroed as well.
        body->SetBodyType(eng::RigidbodyType2D::Kinematic);
        body->SetVelocity({0.f, 0.f});
        body->SetAngularVelocity(0.f);
    }
    for (Tire* tire : {m_frontTire.get(), m_backTire.get()}) {
        if (!tire) continue;
        eng::Transform* t = tire->transform();
        const eng::Vec3 p = t->localPosition();
        // The wheels no longer settle by simulation, so they get a fixed height; local x and z are
        // kept.
        t->SetLocalPosition({p.x, -0.4f, p.z});
    }
}

void CarController::HaltDrive() {
    isMoving = false;
    SetTrailsEmitting(false);
    // The new flag is added to the existing constraints, so whatever was frozen before stays
    // frozen. This call leaves vertical movement and rotation as they were, which lets the car
    // drop to the ground and StopCar turn it upright.
    if (eng::Rigidbody2D* chassis = rigidBody.get())
        chassis->SetConstraints(chassis->constraints() |
                                eng::RigidbodyConstraints2D::FreezePositionX);
    FreezeWheels(true);
}

void CarController::StopCar() {
    HaltDrive();
    eng::Tween::Rotate(transform(), {0.f, 0.f, 0.f}, 1.f);
    SetEnabled(false);
    FadeVolume(m_carAudioSourceLow.get(), 0.f, 0.3f, eng::Ease::OutSine);
    FadeVolume(m_carAudioSourceHigh.get(), 0.f, 1.f, eng::Ease::InOutSine);
    FadeVolume(m_carAudioSourceRoadContact.get(), 0.f, 0.3f, eng::Ease::InOutSine);
}

void CarController::LevelFailed() {
    HaltDrive();
    FadeVolume(m_carAudioSourceLow.get(), 0.f, 0.3f, eng::Ease::OutSine);
    FadeVolume(m_carAudioSourceHigh.get(), 0.f, 1.f, eng::Ease::InOutSine);
}

void CarController::InitMotorAudioSource() {
    // 0.3 is also the low loop's target in MotorSound at standstill, so the volume does not jump
    // when that takes over. OutBack overshoots the target slightly before settling on it.
    FadeVolume(m_carAudioSourceLow.get(), 0.3f, 1.f, eng::Ease::OutBack);
}

}  // namespace game
