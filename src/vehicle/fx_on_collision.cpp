/*
 * Raises pooled dust at the first contact point of a collision. Both callbacks pass through
 * Answers, then compare the collision type and relative speed before Spawn; only the stay path
 * reads and writes lastTime.
 */
#include "vehicle/fx_on_collision.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_pool.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collision2d.h"

namespace game {

namespace {
// Must match the tag the car template puts on the car, or mud stops answering it.
constexpr const char* kPlayerTag = "Player";
}  // namespace

bool FXOnCollision::Answers(const eng::Collision2D& collision) const {
    if (m_type != TypeCollider::Mud) return true;
    return collision.gameObject && collision.gameObject->CompareTag(kPlayerTag);
}

eng::GameObject* FXOnCollision::Spawn(eng::Vec3 position, const eng::Quat* rotation) const {
    if (!m_fxDust) {
        eng::LogOnce(eng::LogLevel::Error,
                     "FXOnCollision on '" + gameObject()->name +
                         "' has no dust template (m_fxDust); no dust is raised");
        return nullptr;
    }
    // From the pool: contacts raise dust all the time. Without a rotation
    // the dust keeps the template's own.
    return eng::ObjectPool::Spawn(m_fxDust, position, rotation);
}

void FXOnCollision::SpawnPair(eng::Vec2 point) {
    Spawn({point.x, point.y, kStayDepthOffset}, nullptr);
    Spawn({point.x, point.y, -kStayDepthOffset}, nullptr);
}

void FXOnCollision::OnCollisionEnter2D(const eng::Collision2D& collision) {
    // The empty check guards front() below.
    if (!Answers(collision) || collision.contacts.empty()) return;
    const eng::Vec2 point = collision.contacts.front().point;
    // The identity rotation, w first; passing its address differs from nullptr, which keeps the
    // template's own.
    const eng::Quat noRotation(1.f, 0.f, 0.f, 0.f);
    switch (m_collisionType) {
        case CollisionType::Stay:
            SpawnPair(point);
            break;
        case CollisionType::Enter:
            // Strictly greater: at the default 5, a relative velocity of (3, 4) has length 5 and
            // raises nothing.
            if (glm::length(collision.relativeVelocity) > m_magnitudeForFX)
                Spawn({point.x, point.y, 0.f}, &noRotation);
            break;
        case CollisionType::Exit:
            break;
    }
}

void FXOnCollision::OnCollisionStay2D(const eng::Collision2D& collision) {
    if (m_collisionType != CollisionType::Stay || !Answers(collision)) return;
    const float now = eng::Time::time();
    // With lastTime 2.00, a step at 2.08 is skipped and one at 2.12 is checked; −1 lets the first
    // through.
    if (lastTime != -1.f && now - lastTime <= kStayInterval) return;
    if (glm::length(collision.relativeVelocity) > m_magnitudeForFX && !collision.contacts.empty())
        SpawnPair(collision.contacts.front().point);
    // Set even when the contact was too slow, and shared by all contacts of this component, so
    // they are throttled together.
    lastTime = now;
}

}  // namespace game
