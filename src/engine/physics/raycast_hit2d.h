#pragma once
// Result of a 2D ray cast: the closest accepted collider, or none (tests false).

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Handle<Collider2D> collider;  ///< the collider hit; empty for a miss
    Vec2 point{0.f};              ///< world hit point, m
    Vec2 normal{0.f};             ///< unit surface normal at the hit (−direction when the ray starts inside)
    float distance = 0.f;         ///< from the origin to the point, m
    float fraction = 0.f;         ///< distance / cast length, 0..1

    explicit operator bool() const;
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

}  // namespace eng
