#pragma once
// Conversions between transforms and Box2D poses. A 2D pose is the world
// x, y of the transform and its rotation about z (the direction of its
// world x axis); tilts about x or y are kept on write-back.

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace eng::internal {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

/// World pose of a transform: position (m) and angle (rad).
inline void PoseOf(const Transform& t, Vec2& position, float& angle) {
    const Mat4& m = t.localToWorldMatrix();
    position = Vec2(m[3][0], m[3][1]);
    angle = std::atan2(m[0][1], m[0][0]);
}

/// The same angle as `target` (rad), moved by whole turns next to `near`,
/// so a body's accumulated rotation is not reset by a teleport.
inline float AngleNear(float target, float near) {
    constexpr float kTwoPi = 6.28318530717958647692f;
    return near + std::remainder(target - near, kTwoPi);
}

}  // namespace eng::internal
