/*
 * Keeps a list of the enabled cameras and converts points between world, viewport and screen
 * space. A world point passes through worldToCameraMatrix and projectionMatrix into viewport
 * units, then through pixelRect into pixels; the inverse functions retrace that path, with the
 * distance in front of the camera carried in z. Matrices are not cached: they follow the
 * transform, the public fields and the Screen size at each call.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace eng {
namespace {
// A function-local static exists from its first use, so registration does not depend on the order
// in which globals are built. The pointers do not own the cameras.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    const auto& all = Registry();
    for (Camera* c : all)
        if (c->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::OnEnable() {
    auto& all = Registry();
    // The search keeps a camera from being listed twice if it is enabled again without a disable
    // between.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Camera::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Unlists the camera even when no disable came first, since a dangling pointer would stay in the
// registry; removing an absent camera does nothing.
Camera::~Camera() { OnDisable(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Parts of the viewport outside the screen are cut off, so the aspect ratio follows the
    // visible part.
    const Rect r = rect.Intersect(Rect(0.f, 0.f, 1.f, 1.f));
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

// At least 1, so a viewport clipped to nothing still gives a usable size.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }
float Camera::aspect() const {
    const Rect p = pixelRect();
    return p.height > 0.f ? p.width / p.height : 1.f;
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const Mat4 pose = glm::translate(Mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
    // Our world looks along +z; camera space looks along −z: mirror z.
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    // Both projections divide by the distance between the planes, and perspective also needs a
    // near plane above zero. A near plane of 0 becomes 0.0001.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(Clamp(fieldOfView, 0.01f, 179.f) * kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
    const Vec4 clip = projectionMatrix() * view;
    // In perspective, clip.w is 0 for a point level with the camera, and the tiny divisor avoids
    // dividing by zero. Behind the camera w is negative and x and y come out mirrored, so check
    // the sign of z before using them.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const float nx = viewport.x * 2.f - 1.f, ny = viewport.y * 2.f - 1.f, d = viewport.z;
    Vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, -d};
    } else {
        // Half the view height at distance 1, with the same clamp as projectionMatrix so that both
        // directions agree. At 90 degrees it is 1, so at d = 10 the top edge lies 10 units above
        // the axis.
        const float halfH = std::tan(Clamp(fieldOfView, 0.01f, 179.f) * kDeg2Rad * 0.5f);
        view = {nx * halfH * aspect() * d, ny * halfH * d, -d};
    }
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(view, 1.f));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Rect p = pixelRect();
    const float vx = p.width > 0.f ? (screen.x - p.x) / p.width : 0.f;
    const float vy = p.height > 0.f ? (screen.y - p.y) / p.height : 0.f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

}  // namespace eng
