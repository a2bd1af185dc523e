#pragma once
// Spawns dust effects where its object makes contact (a wheel hitting the
// ground, a car driving through mud): on contact begin, or repeatedly while
// the contact lasts (at most every 0.1 s of game time), once the contact is
// fast enough. Mud answers only the player's car. The spawned effects are
// not parented and not destroyed here: effect templates remove themselves
// when finished. Physics callbacks only.

#include <cstdint>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/template.h"

namespace eng {
struct Collision2D;
class GameObject;
}  // namespace eng

namespace game {

/// When an FXOnCollision spawns (saved in content as these numbers).
enum class CollisionType : int32_t { Enter = 0, Stay = 1, Exit = 2 };
/// What it sits on: a tire reacts to any contact, mud only to "Player".
enum class TypeCollider : int32_t { Tire = 0, Mud = 1 };

class FXOnCollision : public eng::Component {
public:
    /// Least game time between two checks of a lasting contact, s.
    static constexpr float kStayInterval = 0.1f;
    /// The two dust effects of a lasting contact stand this far in front of and behind the contact, world units.
    static constexpr float kStayDepthOffset = 1.f;

    // --- authored (defaults as created) --------------------------------------------
    void SetCollisionType(CollisionType type) {
        m_collisionType = type;
        SetReceivesCollisionStay(type == CollisionType::Stay);  // the others ignore stays
    }
    CollisionType collisionType() const { return m_collisionType; }
    /// The relative speed (units/s) a contact must exceed to raise dust.
    void SetMagnitudeForFX(float magnitude) { m_magnitudeForFX = magnitude; }
    float magnitudeForFX() const { return m_magnitudeForFX; }
    void SetType(TypeCollider type) { m_type = type; }
    TypeCollider type() const { return m_type; }
    /// Replaces the spawned effect template.
    void SetFX(eng::TemplateRef fxDust) { m_fxDust = std::move(fxDust); }
    const eng::TemplateRef& fxDust() const { return m_fxDust; }

    /// Game-clock time of the last check of a lasting contact, s; −1 before the first.
    float lastTime = -1.f;

    void Awake() override { SetReceivesCollisionStay(m_collisionType == CollisionType::Stay); }

    // --- physics callbacks ---------------------------------------------------------
    /// Stay: two effects at the first contact point (z ±1, the template's
    /// rotation). Enter: one effect there (z 0, no rotation) when the
    /// relative speed exceeds magnitudeForFX. Exit: nothing.
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    /// Stay type only, for each physics step of a lasting contact: checks at
    /// most every kStayInterval s; a check spawns the two effects when the
    /// relative speed exceeds magnitudeForFX and always restarts the interval.
    /// Needs the engine's contact-stay dispatch to be called each step.
    void OnCollisionStay2D(const eng::Collision2D& collision) override;

private:
    /// Mud answers only the player's car.
    bool Answers(const eng::Collision2D& collision) const;
    void SpawnPair(eng::Vec2 point);
    /// One instance at `position`, with `rotation` or (nullptr) the template's own.
    eng::GameObject* Spawn(eng::Vec3 position, const eng::Quat* rotation) const;

    CollisionType m_collisionType = CollisionType::Enter;
    float m_magnitudeForFX = 5.f;
    eng::TemplateRef m_fxDust;
    TypeCollider m_type = TypeCollider::Mud;
};

}  // namespace game
