/*
 * Drives the computer's cars. Update probes the ground and sets the flags isMoving, m_isOnBridge
 * and m_isOnBack; FixedUpdate turns them into pushes, wheel torques and speed limits scaled by
 * m_aiSpeed. The classic car takes that scale from its position relative to the player, while the
 * tournament car uses fixed scales and a top speed raised by its rank. Trigger callbacks record
 * when the car got stuck, which suspends normal driving until it leaves the trigger.
 */
#include "opponents/automated_car_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "app/game_config.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "level/end_level_trigger.h"
#include "level/level.h"
#include "level/play_content.h"
#include "vehicle/car_host.h"
#include "vehicle/tire.h"
#include "vehicle/trail.h"

namespace game {

namespace {

constexpr eng::Vec2 kDown{0.f, -1.f};
constexpr float kOnBackTorque = 480.f;      // per second, nose up
constexpr float kStuckTorqueFactor = -8.f;  // times the air-control torque
constexpr float kBridgeFactor = 0.2f;
constexpr float kMotorFadeSeconds = 0.5f;
constexpr eng::Color kTrailStart{0.f, 0.f, 0.f, 0.65f};

bool HostAllowsInput() {
    const ICarHost* host = CarHost::Get();
    return host && host->canInput();
}

bool Tagged(const eng::RaycastHit2D& hit, const char* tag) {
    return hit && hit.collider->CompareTag(tag);
}

}  // namespace

// Evaluated in order; the first row that matches wins.
RubberBandFactor RubberBand(float x, float px, float ax, int aiRank) {
    // Share of the way to the finish, counted from x 0. Without a finish (ax 0) it is 0, which
    // reads as early in the race.
    const float progress = ax > 0.f ? x / ax : 0.f;
    // The larger the car's lead, the slower it gets, so the widest gap must be tested first. At x
    // 100 a player at 70 gives 0.1, at 80 gives 0.25 and at 90 gives 0.5, or 0.35 in the last
    // quarter.
    if (x > 5.f && px < x - 25.f) return {0.1f, true};
    if (x > 5.f && px < x - 15.f) return {0.25f, false};
    if (x > 5.f && px < x - 5.f) return {progress < 0.75f ? 0.5f : 0.35f, false};
    if (x <= 5.f) return {0.75f, false};
    if (px > x + 25.f) return {1.f, false};
    if (progress >= 0.75f) return {0.25f, false};
    // In a close race the rank sets the pace: rank 0 gives 0.6, rank 3 gives 0.9 and rank 5 gives
    // 1.1.
    return {std::max(static_cast<float>(aiRank) / 10.f + 0.6f, 0.5f), false};
}

float StartingAiSpeed(int aiRank) {
    // For the classic car this holds until the first upright drive step on the ground replaces it
    // with a RubberBand value.
    return std::max(static_cast<float>(aiRank) / 10.f + 0.6f, 0.6f);
}

AutomatedCarController::AutomatedCarController() = default;
AutomatedCarController::~AutomatedCarController() = default;

void AutomatedCarController::SetDetection(eng::Transform* front, eng::Transform* back) {
    m_frontDetection = front;
    m_backDetection = back;
}

// --- set-up -----------------------------------------------------------------------------

void AutomatedCarController::SetPlayerCar(CarController* player, eng::Transform* arrival) {
    m_playerTransform = player;
    m_arrival = arrival;
}

void AutomatedCarController::SetAISpecificSettings(CarController* player, eng::Transform* arrival,
                                                   int aiRank) {
    SetPlayerCar(player, arrival);
    m_aiRank = aiRank;
    m_aiSpeed = StartingAiSpeed(aiRank);
    // A snapshot of the speeds as they are at this call, so they must be configured before it.
    m_savedBackSpeed = m_backSpeed;
    m_savedFrontSpeed = m_frontSpeed;
    m_savedCarSpeed = m_carSpeed;
    m_savedTorque = m_carTorque;
}

// --- lifecycle --------------------------------------------------------------------------

void AutomatedCarController::Awake() {
    m_drivableLayers = static_cast<int>(CurrentGameSettings().aIGroundLayerMask);
    // The callback holds a bare this, so the connection must be cut before the car is gone;
    // OnDestroy does that.
    m_endLevel = Level::OnEndLevel.Add([this] { StopMotorSound(); });
}

void AutomatedCarController::OnDestroy() {
    m_endLevel.Disconnect();
    CarController::OnDestroy();
}

void AutomatedCarController::Start() {
    CreateTrails();
    DarkenTrails();
}

void AutomatedCarController::DarkenTrails() {
    for (const eng::Handle<Trail>& handle : m_currentTrails) {
        Trail* trail = handle.get();
        if (!trail) continue;
        const eng::TrailRenderer* renderer = trail->trailRenderer.get();
        trail->SetColors(kTrailStart,
                         renderer ? renderer->endColor : eng::Color(0.f, 0.f, 0.f, 0.f));
    }
}

void AutomatedCarController::Update() {
    if (!HostAllowsInput()) {
        FreezeWheels(true);
        return;
    }
    FreeWheels();
    AutomatedMovement();
    MotorSound(kMotorVolume);
}

float AutomatedCarController::ChassisX() const {
    const eng::Rigidbody2D* chassis = rigidBody.get();
    return chassis ? chassis->position().x : transform()->position().x;
}

// --- the classic decision ------------------------------------------------------------------

void AutomatedCarController::AutomatedMovement() {
    const eng::Transform* front = m_frontDetection.get();
    const eng::Transform* back = m_backDetection.get();
    const eng::Vec2 frontOrigin = eng::ToVec2((front ? front : transform())->position());
    const eng::Vec2 backOrigin = eng::ToVec2((back ? back : transform())->position());
    // One query for the three probes, as the player's car does.
    const std::array<eng::Ray2D, 3> rays{{{frontOrigin, kDown, kNearProbeLength},
                                          {backOrigin, kDown, kNearProbeLength},
                                          {frontOrigin, kDown, kLongProbeLength}}};
    std::array<eng::RaycastHit2D, 3> hits;
    eng::PhysicsWorld::Of(*gameObject()).Raycasts(rays, hits, m_drivableLayers);
    frontHit = hits[0];
    backHit = hits[1];
    const eng::RaycastHit2D& longHit = hits[2];

    // Cleared first, so a car whose probes find no ground near lets go of the gas.
    isMoving = false;
    m_isOnBridge = false;
    const eng::Vec2 up = eng::ToVec2(transform()->up());
    // The long probe gives an angle even when the car is too high for the near ones; the loop
    // below can lower it but not raise it.
    if (longHit) m_carAngleToGround = eng::Angle(up, longHit.normal);
    for (const eng::RaycastHit2D* hit : {&frontHit, &backHit}) {
        if (!*hit) continue;
        m_carAngleToGround = std::min(m_carAngleToGround, eng::Angle(up, hit->normal));
        m_groundDistance = hit->distance;
        if (hit->distance < m_minGroundDistanceToActivate) {
            if (!m_isOnBridge && Tagged(*hit, "Bridge")) m_isOnBridge = true;
            isMoving = true;
        }
    }
    // No ground close under the probes, or a bridge, together with a tilt past kOnBackAngle counts
    // as lying on the back. The gas is held then too, because DriveStep rights the car while
    // isMoving is set.
    if ((!isMoving || m_isOnBridge) && m_carAngleToGround > kOnBackAngle) {
        if (Tagged(longHit, "Bridge")) m_isOnBridge = true;
        isMoving = true;
        m_isOnBack = true;
    } else {
        m_isOnBack = false;
    }
    UpdateSmoke();
}

void AutomatedCarController::UpdateSmoke() {
    eng::ParticleSystem* smoke = m_smokePS.get();
    if (!smoke) return;
    if (isMoving && !smoke->isEmitting())
        smoke->Play();
    else if (!isMoving && smoke->isEmitting())
        smoke->Stop();
}

// --- physics step ----------------------------------------------------------------------------

void AutomatedCarController::FixedUpdate() {
    if (!enabled()) return;
    DriveStep(eng::Time::deltaTime());
}

bool AutomatedCarController::StuckStep(float dt) {
    // -1 marks a car that is not stuck. Otherwise, with the gas held, the chassis gets eight times
    // the air torque, and the true result makes BeginStep cancel the normal drive.
    if (timeStartStay == -1.f) return false;
    if (isMoving)
        if (eng::Rigidbody2D* chassis = rigidBody.get())
            chassis->AddTorque(m_carTorque * kStuckTorqueFactor * dt, eng::ForceMode2D::Impulse);
    return true;
}

void AutomatedCarController::AirStep(float dt) {
    eng::Rigidbody2D* chassis = rigidBody.get();
    Tire* front = m_frontTire.get();
    Tire* back = m_backTire.get();
    if (isMoving) {
        if (chassis) chassis->AddTorque(-(m_carTorque * dt), eng::ForceMode2D::Impulse);
        return;
    }
    // Without gas the wheels lose a third of their spin per step: 30, 20, 13.3.
    for (Tire* tire : {front, back})
        if (tire && tire->rigidBody)
            tire->rigidBody->SetAngularVelocity(tire->rigidBody->angularVelocity() / 1.5f);
}

// Uses the chassis and both wheel bodies without checking them, so BeginStep must have returned
// true in the same step.
void AutomatedCarController::ApplyDrive(float dt, eng::Vec2 force, bool pushFrontWheel) {
    eng::Rigidbody2D* chassis = rigidBody.get();
    eng::Rigidbody2D* frontBody = m_frontTire->rigidBody.get();
    eng::Rigidbody2D* backBody = m_backTire->rigidBody.get();
    (pushFrontWheel ? frontBody : chassis)->AddForce(force, eng::ForceMode2D::Impulse);
    frontBody->AddTorque(-(m_frontSpeed * m_aiSpeed * dt), eng::ForceMode2D::Impulse);
    backBody->AddTorque(-(m_backSpeed * m_aiSpeed * dt), eng::ForceMode2D::Impulse);
    const eng::Vec2 v = chassis->velocity();
    // The forward limit shrinks with m_aiSpeed but the backward one does not: with a top speed of
    // 20 and a scale of 0.25 the car is cut to 5 forward at once and may still roll back at 20.
    chassis->SetVelocity({eng::Clamp(v.x, -m_maxSpeed, m_maxSpeed * m_aiSpeed), v.y});
    const float spin = m_maxAngularVelocity * m_aiSpeed;
    for (eng::Rigidbody2D* wheel : {frontBody, backBody})
        wheel->SetAngularVelocity(eng::Clamp(wheel->angularVelocity(), -spin, spin));
}

bool AutomatedCarController::BeginStep(float dt) {
    const Tire* front = m_frontTire.get();
    const Tire* back = m_backTire.get();
    if (!rigidBody.get() || !front || !back || !front->rigidBody || !back->rigidBody) return false;
    // Tested before the contact flags are refreshed, so those keep their earlier values while the
    // car is stuck.
    if (StuckStep(dt)) return false;
    backTireGrounded = back->contactCount != 0;
    frontTireGrounded = front->contactCount != 0;
    return true;
}

void AutomatedCarController::DriveStep(float dt) {
    eng::Rigidbody2D* chassis = rigidBody.get();
    if (!BeginStep(dt)) return;
    const eng::Vec2 right = eng::ToVec2(transform()->right());
    if (EitherWheelTouches()) {
        if (isMoving) {
            if (m_isOnBack) {
                // On its back the car gets a righting torque and a push at the front wheel.
                // RubberBand is not asked, so m_aiSpeed keeps the value it had before.
                chassis->AddTorque(kOnBackTorque * dt, eng::ForceMode2D::Impulse);
                ApplyDrive(dt, right * m_carSpeed * dt, true);
            } else {
                const CarController* player = m_playerTransform.get();
                const eng::Transform* finish = m_arrival.get();
                const float x = ChassisX();
                // Without a player the car is compared with its own position, so no gap row
                // matches and the start, progress or rank row decides.
                const float px = player ? player->transform()->position().x : x;
                const float ax = finish ? finish->position().x : 0.f;
                const RubberBandFactor band = RubberBand(x, px, ax, m_aiRank);
                m_aiSpeed = band.aiSpeed;
                float push = m_carSpeed * m_aiSpeed * dt;
                // On a bridge the push drops to a fifth, say from 10 to 2. A car leading by more
                // than 25 is spared this, as its scale is already 0.1.
                if (m_isOnBridge && !band.ignoresBridge) push *= kBridgeFactor;
                ApplyDrive(dt, right * push, false);
            }
        }
    } else {
        AirStep(dt);
    }
    UpdateTrails(false);
}

void AutomatedCarController::UpdateTrails(bool logBridgeStops) {
    const Tire* back = m_backTire.get();
    const bool grip = back && back->contactCount != 0 && back->contactType != "Bridge" &&
                      (!logBridgeStops || back->contactType != "LogBridge");
    SetTrailsEmitting(isMoving && grip);
}

// --- stuck triggers --------------------------------------------------------------------------

bool AutomatedCarController::IsStuckLayer(int layer) {
    return layer == kStuckLayerA || layer == kStuckLayerB;
}

void AutomatedCarController::OnTriggerStay2D(eng::Collider2D& other) {
    if (!IsStuckLayer(other.gameObject()->layer())) return;
    const eng::Rigidbody2D* chassis = rigidBody.get();
    // The time is taken once, at the first slow moment inside the trigger. Gaining speed later
    // does not clear it; leaving does.
    if (timeStartStay == -1.f && chassis && glm::length(chassis->velocity()) < kStuckSpeed)
        timeStartStay = eng::Time::time();
}

void AutomatedCarController::OnTriggerExit2D(eng::Collider2D& other) {
    if (IsStuckLayer(other.gameObject()->layer())) timeStartStay = -1.f;
}

void AutomatedCarController::OnTriggerEnter2D(eng::Collider2D& other) {
    // The search goes up through the parents, so the collider touched may be a child of the finish
    // object.
    if (!m_hasFinished && other.gameObject()->GetComponentInParent<EndLevelTrigger>(true))
        m_hasFinished = true;
}

// --- sound -----------------------------------------------------------------------------------

void AutomatedCarController::StopMotorSound() {
    FadeVolume(m_carAudioSourceHigh.get(), 0.f, kMotorFadeSeconds, eng::Ease::OutSine);
    FadeVolume(m_carAudioSourceLow.get(), 0.f, kMotorFadeSeconds, eng::Ease::OutSine);
    FadeVolume(m_carAudioSourceRoadContact.get(), 0.f, kMotorFadeSeconds, eng::Ease::OutSine);
}

// === tournament opponent =====================================================================

void TournamentAutomatedCarController::SetAISpecificSettings(CarController* player,
                                                             eng::Transform* arrival, int aiRank) {
    SetPlayerCar(player, arrival);
    m_aiSpeed = 1.f;
    m_aiRank = aiRank;
    m_savedBackSpeed = m_backSpeed;
    m_savedFrontSpeed = m_frontSpeed;
    m_savedCarSpeed = m_carSpeed;
    m_savedTorque = m_carTorque;
    // The rank is added to the top speed itself: 20 becomes 23 for rank 3. A second call would add
    // it again, so call this once per car.
    m_maxSpeed += static_cast<float>(aiRank);
}

void TournamentAutomatedCarController::Start() {
    AutomatedCarController::Start();
    DarkenTrails();
}

void TournamentAutomatedCarController::AutomatedMovement() {
    const eng::Transform* anchor = m_frontDetection.get();
    if (!anchor) anchor = transform();
    const eng::Vec2 origin = eng::ToVec2(anchor->position());
    // One ray follows the car's tilt and one goes straight down. The first tells whether ground is
    // near; the second still finds a bridge under an overturned car.
    const eng::Vec2 ownDown = -eng::ToVec2(anchor->up());
    const std::array<eng::Ray2D, 2> rays{
        {{origin, ownDown, kLongProbeLength}, {origin, kDown, kLongProbeLength}}};
    std::array<eng::RaycastHit2D, 2> hits;
    eng::PhysicsWorld::Of(*gameObject()).Raycasts(rays, hits, m_drivableLayers);
    const eng::RaycastHit2D& tilted = hits[0];
    const eng::RaycastHit2D& vertical = hits[1];
    frontHit = tilted;

    m_isOnBridge = false;
    // A miss leaves isMoving as it was, unlike in the classic car, which clears it before probing.
    if (tilted) {
        m_groundDistance = tilted.distance;
        const bool near = tilted.distance < m_minGroundDistanceToActivate;
        if (near && (Tagged(tilted, "Bridge") || Tagged(tilted, "LogBridge"))) m_isOnBridge = true;
        isMoving = near;
    }
    // The car's own turn about z, from its local right direction, in [0, 360).
    const eng::Vec3 localRight = transform()->localRotation() * eng::Vec3(1.f, 0.f, 0.f);
    // atan2 gives -180 to 180; adding 360 and taking the remainder maps -90 to 270 and leaves 90
    // as it is.
    float z = std::atan2(localRight.y, localRight.x) * 180.f / static_cast<float>(M_PI);
    z = std::fmod(z + 360.f, 360.f);
    // The range takes in a car reared far up or on its roof; a nose-down slope of -30 becomes 330
    // and falls outside.
    if ((!isMoving || m_isOnBridge) && z >= 50.f && z <= 255.f) {
        if (Tagged(vertical, "Bridge") || Tagged(vertical, "LogBridge")) m_isOnBridge = true;
        isMoving = true;
        m_isOnBack = true;
    } else {
        m_isOnBack = false;
    }
    const CarController* player = m_playerTransform.get();
    // Comes after the probes to override them: a car leading by more than kLeadKeepsDriving holds
    // the gas, even in the air.
    if (player && player->transform()->position().x < ChassisX() - kLeadKeepsDriving)
        isMoving = true;
    UpdateSmoke();
}

void TournamentAutomatedCarController::FixedUpdate() {
    if (!enabled()) return;
    const float dt = eng::Time::deltaTime();
    eng::Rigidbody2D* chassis = rigidBody.get();
    if (!BeginStep(dt)) return;
    const eng::Vec2 right = eng::ToVec2(transform()->right());
    if (EitherWheelTouches()) {
        if (isMoving) {
            float push;
            if (m_isOnBack) {
                // A scale above 1 also raises the forward speed and spin limits in ApplyDrive
                // while the car is on its back.
                m_aiSpeed = 1.5f;
                if (m_isOnBridge)
                    chassis->AddTorque(m_carTorque * -20.f * dt, eng::ForceMode2D::Impulse);
                push = m_carSpeed * m_aiSpeed * dt;
            } else {
                // A gentler start over the first 5 units, then full scale; the player's position
                // plays no part in it.
                m_aiSpeed = ChassisX() > 5.f ? 1.f : 0.6f;
                push = m_carSpeed * m_aiSpeed * dt;
                if (m_isOnBridge) push *= kBridgeFactor;
            }
            ApplyDrive(dt, right * push, false);
        }
    } else {
        AirStep(dt);
    }
    UpdateTrails(true);
}

}  // namespace game
