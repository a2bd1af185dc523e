/*
 * Computes interpolation, angle wrapping, smoothing, rotations and length limits from the
 * arguments alone; the only state is the velocity that SmoothDamp's caller passes in. The angle
 * functions build on WrapAngle360, and the 2D signed angle on the unsigned one. EulerToQuat and
 * QuatToEuler share one rotation order and must be changed together.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace eng {

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float InverseLerp(float a, float b, float x) {
    // Avoids dividing by zero.
    if (a == b) return 0.f;
    return Clamp01((x - a) / (b - a));
}

bool Approximately(float a, float b) {
    // The tolerance is one millionth of the larger magnitude, but at least 0.000008, so values
    // near zero can still match. The relative part takes over above a magnitude of 8: at 1000 it
    // is 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.f);
}

// Lands exactly on the target once it is within reach. A negative maxDelta moves away from it.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    if (length <= 0.f) return 0.f;
    // floor, unlike truncation, handles negative t: -1 with length 5 gives -1 + 5 = 4. The clamp
    // catches rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

// Folds a double-length cycle: t = 7 with length 5 stays 7 within 10, then 5 - |7 - 5| = 3.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}

float WrapAngle360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f) r += 360.f;
    // A tiny negative angle plus 360 can round to 360 itself, which must become 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}

float WrapAngle180(float degrees) {
    float r = WrapAngle360(degrees);
    return r > 180.f ? r - 360.f : r;
}

// From 350 to 10 the raw difference is -340, which wraps to 20, the short way round.
float DeltaAngle(float current, float target) { return WrapAngle180(target - current); }

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Angle(Vec2 from, Vec2 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float c = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * kRad2Deg;
}

float Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    float c = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(Vec2 from, Vec2 to) {
    float unsignedAngle = Angle(from, to);
    // The sign of the cross product gives the side: from (1, 0) to (0, -1) it is -1, so the angle
    // is -90.
    float cross = from.x * to.y - from.y * to.x;
    // Exactly opposite vectors give +180, so the range is (−180, 180].
    return cross < 0.f ? -unsignedAngle : unsignedAngle;
}

// Call it once per step with the same velocity variable, which carries the motion from one call to
// the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0.f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // Having passed the target, it stops there and drops the velocity, which would otherwise carry
    // it on next step.
    if ((target > current && out > target) || (target < current && out < target)) {
        out = target;
        velocity = 0.f;
    }
    return out;
}

// Each axis is damped alone, so one may stop at its target while the others still move.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

float UpToNormalAngle(Vec2 normal) {
    // Straight down gives exactly 180, free of rounding in atan2 and the conversion to degrees.
    if (normal.x == 0.f && normal.y < 0.f) return 180.f;
    // The normal (1, 0) gives atan2(-1, 0) = -90, wrapped to 270.
    return WrapAngle360(std::atan2(-normal.x, normal.y) * kRad2Deg);
}

Quat UpToNormalRotation(Vec2 normal) { return RotationZ(UpToNormalAngle(normal)); }

Quat RotationZ(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, Vec3(0, 0, 1)); }

Quat EulerToQuat(Vec3 degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3(0, 0, 1));
    // The rightmost factor acts first. QuatToEuler reads its matrix by this order.
    return qy * qx * qz;
}

Vec3 QuatToEuler(const Quat& qIn) {
    // Inverse of q = qy * qx * qz (rotation matrix R = Ry Rx Rz).
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float r12 = m[2][1];  // row 1, col 2
    // In this order r12 is -sin(x). The clamp keeps rounding from giving asin a value outside its
    // range.
    float sx = Clamp(-r12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Near x = ±90 degrees, from about 89.7 on, cos(x) nearly vanishes and both arguments of each
    // atan2 go to zero, leaving y and z undetermined.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: fold all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    // Angles come back in [0, 360), so an x of -30 is returned as 330.
    return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Vec2 Rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Compares squares, so the root is taken only when shortening. (3, 4) with a limit of 2.5: 25 >
// 6.25, factor 2.5 / 5, result (1.5, 2).
Vec2 ClampLength(Vec2 v, float maxLength) {
    const float len2 = glm::dot(v, v);
    if (len2 > maxLength * maxLength && len2 > 0.f) return v * (maxLength / std::sqrt(len2));
    return v;
}

// maxLength must not be negative: squaring hides the sign, and a longer vector would be turned
// round.
Vec3 ClampLength(Vec3 v, float maxLength) {
    const float len2 = glm::dot(v, v);
    if (len2 > maxLength * maxLength && len2 > 0.f) return v * (maxLength / std::sqrt(len2));
    return v;
}


}  // namespace eng
