#pragma once
// Small math shared by every module: vector and colour types (glm), degree
// helpers, clamped lerp and inverse-lerp, 2D angles, smooth damp and the
// rotation that takes "up" onto a ground normal. Pure functions, no state.
// Units: angles in degrees unless a name says radians.

#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, components in [0, 1].
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}
    /// From 0xRRGGBB (opaque).
    static constexpr Color FromHex(unsigned rgb, float alpha = 1.f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                static_cast<float>(rgb & 0xFF) / 255.f, alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

/// a + (b − a)·t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Color Lerp(const Color& a, const Color& b, float t);
/// (x − a)/(b − a) clamped to [0, 1]; 0 when a = b.
float InverseLerp(float a, float b, float x);

bool Approximately(float a, float b);
float MoveTowards(float current, float target, float maxDelta);
/// t wrapped into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
/// Shortest difference between two angles in degrees, in (−180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
/// Angle wrapped into [0, 360).
float WrapAngle360(float degrees);
/// Angle wrapped into (−180, 180].
float WrapAngle180(float degrees);

/// Unsigned angle between two 2D vectors, 0..180 degrees; 0 when either is zero.
float Angle(Vec2 from, Vec2 to);
/// Signed angle from `from` to `to`, in (−180, 180], counter-clockwise positive.
float SignedAngle(Vec2 from, Vec2 to);
float Angle(Vec3 from, Vec3 to);

/// Critically damped smoothing towards target (the Overview's formula, float).
/// `velocity` is the caller's state; smoothTime is raised to at least 0.0001.
/// dt = 0 returns current and keeps the velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

/// The z rotation, in degrees in [0, 360), that takes (0, 1) onto the 2D normal n.
float UpToNormalAngle(Vec2 normal);
/// The same as a quaternion about z.
Quat UpToNormalRotation(Vec2 normal);

/// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat EulerToQuat(Vec3 degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation (inverse of EulerToQuat).
Vec3 QuatToEuler(const Quat& q);
/// Rotation of `degrees` about z.
Quat RotationZ(float degrees);

inline Vec2 ToVec2(Vec3 v) { return {v.x, v.y}; }
inline Vec3 ToVec3(Vec2 v, float z = 0.f) { return {v.x, v.y, z}; }
/// Rotates a 2D vector counter-clockwise by `degrees`.
Vec2 Rotate(Vec2 v, float degrees);
/// Length-limited copy of v.
Vec2 ClampLength(Vec2 v, float maxLength);
Vec3 ClampLength(Vec3 v, float maxLength);

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace eng
