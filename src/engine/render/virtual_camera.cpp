/*
 * Picks one virtual camera from a process-wide list and writes its pose and lens to the real
 * camera, easing between views when the pick changes. Virtual cameras enter the list when enabled
 * and leave it when disabled or destroyed. Each ManualUpdate chooses the live one, asks it for its
 * current state, mixes that with the view saved at the last change, and applies the result. The
 * last output is kept between updates because the next blend starts from it.
 */
#include "engine/render/virtual_camera.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace eng {
namespace {
std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> cams;
    return cams;
}
uint64_t& StampCounter() {
    static uint64_t n = 0;
    return n;
}
// Has zero slope at both ends, so a blend starts and stops gently: 0.25 gives 0.0625 × 2.5 ≈
// 0.156, and 0.5 gives 0.5.
float EaseInOut(float t) {
    t = Clamp01(t);
    return t * t * (3.f - 2.f * t);
}
}  // namespace

CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Clamp01(t);
    CameraState s;
    s.position = a.position + (b.position - a.position) * t;
    s.rotation = glm::slerp(a.rotation, b.rotation, t);
    s.fieldOfView = LerpUnclamped(a.fieldOfView, b.fieldOfView, t);
    s.orthographicSize = LerpUnclamped(a.orthographicSize, b.orthographicSize, t);
    s.nearClipPlane = LerpUnclamped(a.nearClipPlane, b.nearClipPlane, t);
    s.farClipPlane = LerpUnclamped(a.farClipPlane, b.farClipPlane, t);
    return s;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1.f, 0.f, 0.f, 0.f);
    const Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    // Looking along `up` leaves no sideways direction, so another helper axis is used. With the
    // default up, forward (0, 1, 0) takes the helper (0, 0, -1) and gets x = (1, 0, 0).
    if (glm::length(x) < 1e-6f) x = glm::cross(Vec3(0.f, 0.f, std::abs(z.y) > 0.5f ? -1.f : 1.f), z);
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

const std::vector<VirtualCamera*>& VirtualCamera::all() { return Registry(); }

void VirtualCamera::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    // Each enabling takes a fresh number, so stamps of enabled cameras differ and a priority tie
    // has one winner whatever the list order.
    m_stamp = ++StampCounter();
}

void VirtualCamera::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// The list holds raw pointers, so the entry must go before the object does; removing one that is
// already gone changes nothing.
VirtualCamera::~VirtualCamera() { OnDisable(); }

CameraState VirtualCamera::UpdateState() {
    CameraState s;
    Transform* t = transform();
    s.position = m_follow ? m_follow->position() + followOffset : t->position();
    // Aims from the position just computed, not from the old transform, so following and looking
    // agree within the same update.
    s.rotation = m_lookAt ? LookRotation(m_lookAt->position() + lookAtOffset - s.position) : t->rotation();
    s.fieldOfView = fieldOfView;
    s.orthographicSize = orthographicSize;
    s.nearClipPlane = nearClipPlane;
    s.farClipPlane = farClipPlane;
    if (m_follow || m_lookAt) t->SetPositionAndRotation(s.position, s.rotation);
    return s;
}

VirtualCamera* CameraBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Registry()) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::LateUpdate() {
    if (Application::skipsInvisibleWork()) return;  // the view is only seen
    ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* live = ChooseLive();
    if (!live) {
        // The real camera keeps its last pose, and m_hasOutput stays set, so the next camera shown
        // can blend from that view.
        m_active.reset();
        return;
    }
    if (live != m_active.get()) {
        // A first choice cuts; a change blends from what the camera shows now.
        const bool blend = m_hasOutput && defaultBlendTime > 0.f;
        // Taken before m_output is overwritten. A change in the middle of a blend therefore
        // continues from the mixed view on screen instead of jumping.
        m_blendFrom = m_output;
        m_blendElapsed = 0.f;
        m_blendDuration = blend ? defaultBlendTime : 0.f;
        m_active = live;
    } else if (isBlending()) {
        m_blendElapsed += std::max(dt, 0.f);
    }
    const CameraState target = live->UpdateState();
    // The target is evaluated anew each time, so a blend ends on a moving view without a jump.
    // With a duration of 0.5 s and 0.125 s elapsed, the ratio 0.25 eases to about 0.156.
    // isBlending also keeps a zero duration out of the division.
    m_output = isBlending() ? Lerp(m_blendFrom, target, EaseInOut(m_blendElapsed / m_blendDuration)) : target;
    m_hasOutput = true;
    Apply(m_output);
}

void CameraBrain::Apply(const CameraState& s) {
    transform()->SetPositionAndRotation(s.position, s.rotation);
    if (Camera* cam = GetComponent<Camera>()) {
        cam->fieldOfView = s.fieldOfView;
        cam->orthographicSize = s.orthographicSize;
        cam->nearClipPlane = s.nearClipPlane;
        cam->farClipPlane = s.farClipPlane;
    }
}

}  // namespace eng
