#include "level/driving_bot.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/play_content.h"
#include "vehicle/car_controller.h"

namespace game {

std::optional<BotMode> ParseBotMode(std::string_view text) {
    if (text == "hold") return BotMode::Hold;
    if (text == "smart") return BotMode::Smart;
    return std::nullopt;
}

bool DrivingBot::WantsThrottle(const CarController& car) {
    if (car.frontTireGrounded || car.backTireGrounded || car.timeStartStay != -1.f) return true;
    const eng::Rigidbody2D* body = car.rigidBody.get();
    if (!body) return true;
    // Wheels free but hardly moving: afloat in water or caught on an
    // obstacle, not flying. A player drives on out of it.
    if (glm::length(body->velocity()) < kFloatingSpeed) return true;
    // In the air: compare the chassis with the ground below it.
    float groundAngle = 0.f;
    const int mask = static_cast<int>(CurrentGameSettings().groundLayerMask);
    const eng::Ray2D down{body->position(), {0.f, -1.f}, kGroundReach};
    eng::RaycastHit2D hit;
    eng::PhysicsWorld::Of(*car.gameObject()).Raycasts({&down, 1}, {&hit, 1}, mask ? mask : -1);
    if (hit) groundAngle = eng::WrapAngle180(eng::UpToNormalAngle(hit.normal));
    const float noseUp = eng::DeltaAngle(groundAngle, body->rotation());
    return noseUp < kNoseUpLimit;
}

void DrivingBot::Update() {
    const GameManager* gm = GameManager::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    const CarController* car = level ? level->vehicle() : nullptr;
    if (!gm || gm->gameState != GameState::InGame || !car) {
        m_trackedCar.reset();  // the stall clock runs only in play
        Release();
        return;
    }
    if (gm->restartWaitingForInput()) {
        m_trackedCar.reset();
        // Input comes back only with a touch that begins: lift, then press.
        if (m_holding) {
            Release();
            return;
        }
        Press();
        return;
    }
    if (TrackProgress(*car)) {
        Release();
        return;
    }
    const bool want = mode == BotMode::Hold || WantsThrottle(*car);
    if (m_holding) ++m_heldFrames;
    if (want && m_holding && m_heldFrames > kFramesToSeeATouch && !car->isMoving) {
        // The car takes the drive from a touch that begins, and this one
        // began before the car was there (a level loaded under the finger):
        // lift, and press again next frame.
        Release();
        return;
    }
    if (want)
        Press();
    else
        Release();
}

bool DrivingBot::TrackProgress(const CarController& car) {
    const double now = eng::Time::timeAsDouble();
    const float x = car.transform()->position().x;
    if (m_trackedCar.get() != &car) {
        m_trackedCar = &car;
        m_bestX = x;
        m_lastProgressAt = now;
        m_rockBackUntil = -1e9;
    }
    if (x >= m_bestX + kProgressStep) {
        m_bestX = x;
        m_lastProgressAt = now;
    }
    const double stalled = now - m_lastProgressAt;
    if (stalled > kStallSeconds) {
        LeaveStalledLevel();
        return true;
    }
    if (now < m_rockBackUntil) return true;
    // Wedged: lift, let the car roll back, then press again (every few
    // seconds while it stays wedged). The hold bot only ever holds.
    if (mode == BotMode::Smart && m_holding && stalled > kWedgedSeconds &&
        now - m_rockBackUntil > kWedgedSeconds) {
        m_rockBackUntil = now + kRockBackSeconds;
        return true;
    }
    return false;
}

void DrivingBot::LeaveStalledLevel() {
    m_trackedCar.reset();
    eng::LogInfo("Driving bot: no progress for " + std::to_string(static_cast<int>(kStallSeconds)) +
                 " s; leaving the level");
    OnStalledLevelLeft.Raise();
    if (leaveLevel && leaveLevel()) return;
    if (GameManager* gm = GameManager::Instance()) {
        gm->StopOnGoingLevel();
        gm->BackToHome();
    }
}

void DrivingBot::OnDisable() {
    Release();
}

void DrivingBot::Press() {
    if (m_holding) return;
    eng::FakeInput::TouchBegin(kFinger, eng::Input::screenCenter());
    m_holding = true;
    m_heldFrames = 0;
}

void DrivingBot::Release() {
    if (!m_holding) return;
    eng::FakeInput::TouchEnd(kFinger);
    m_holding = false;
}

}  // namespace game
