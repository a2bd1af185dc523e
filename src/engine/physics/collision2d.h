#pragma once
// What a contact callback receives. Named from the receiver's side, like the
// common engines: `collider`/`rigidbody`/`gameObject` are the OTHER side,
// `otherCollider`/`otherRigidbody` are the receiver's own collider and body.
// Pointers are valid during the callback only; keep handles to keep them.

#include <vector>

#include "engine/core/math.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
    Vec2 point{0.f};             ///< world position, m
    Vec2 normal{0.f};            ///< unit, pointing from the other collider towards the own one
    float separation = 0.f;      ///< m; negative when overlapping
    float normalImpulse = 0.f;   ///< N·s applied along the normal in the last step
    float tangentImpulse = 0.f;  ///< N·s of friction in the last step
};

struct Collision2D {
    Collider2D* collider = nullptr;        ///< the other collider
    Collider2D* otherCollider = nullptr;   ///< the receiver's own collider that touched
    Rigidbody2D* rigidbody = nullptr;      ///< the other collider's body (nullptr when static)
    Rigidbody2D* otherRigidbody = nullptr; ///< the own collider's body (nullptr when static)
    GameObject* gameObject = nullptr;      ///< the other collider's object
    /// Velocity of the other side minus the own side at the first contact
    /// point, m/s, measured before the step resolved the impact (enter), or
    /// now (exit).
    Vec2 relativeVelocity{0.f};
    std::vector<ContactPoint2D> contacts;  ///< empty for an exit

    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint2D& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace eng
