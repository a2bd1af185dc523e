#pragma once
// Virtual cameras: views that compete to drive the real camera. Each has a
// priority; the CameraBrain on the camera's object picks, after each frame's
// updates, the shown virtual camera with the highest priority (on a tie the
// one shown most recently) and copies its pose and lens into the Camera,
// blending over `defaultBlendTime` with an ease-in-out when the choice
// changes. A virtual camera with a follow target sits at the target's world
// position + followOffset; with a look-at target it turns its forward axis
// towards that target (+ lookAtOffset); otherwise it keeps its own pose.
// All headless-safe: no GL.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {

class Camera;

/// Pose and lens a virtual camera asks for.
struct CameraState {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f;      ///< degrees, vertical
    float orthographicSize = 5.f;  ///< world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
};

/// Interpolated state: position and lens linearly, rotation by slerp.
CameraState Lerp(const CameraState& a, const CameraState& b, float t);
/// Rotation whose forward (+z) axis points along `forward`, up as near `up` as it can.
Quat LookRotation(Vec3 forward, Vec3 up = {0.f, 1.f, 0.f});

class VirtualCamera final : public Component {
public:
    /// Shown virtual cameras.
    static const std::vector<VirtualCamera*>& all();

    int priority = 10;
    Vec3 followOffset{0.f, 0.f, -10.f};  ///< world units, from the follow target
    Vec3 lookAtOffset{0.f};              ///< world units, added to the look-at target
    float fieldOfView = 60.f;            ///< degrees
    float orthographicSize = 5.f;        ///< world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;

    Transform* follow() const { return m_follow.get(); }
    void SetFollow(Transform* target) { m_follow = target; }
    Transform* lookAt() const { return m_lookAt.get(); }
    void SetLookAt(Transform* target) { m_lookAt = target; }

    /// The pose and lens it asks for now; also moves its own transform there.
    CameraState UpdateState();
    /// Order in which cameras were shown (ties in priority go to the later).
    uint64_t activationStamp() const { return m_stamp; }

    void OnEnable() override;
    void OnDisable() override;
    ~VirtualCamera() override;

private:
    Handle<Transform> m_follow;
    Handle<Transform> m_lookAt;
    uint64_t m_stamp = 0;
};

class CameraBrain final : public Component {
public:
    float defaultBlendTime = 0.5f;  ///< s; 0 cuts
    bool ignoreTimeScale = false;   ///< blend on unscaled time

    /// The virtual camera now driving the camera (null when none is shown).
    VirtualCamera* activeVirtualCamera() const { return m_active.get(); }
    bool isBlending() const { return m_blendDuration > 0.f && m_blendElapsed < m_blendDuration; }
    /// The state last written into the camera.
    const CameraState& output() const { return m_output; }

    /// Chooses, blends and writes the camera; dt in seconds (0 re-evaluates
    /// the targets without advancing a blend).
    void ManualUpdate(float dt);
    void LateUpdate() override;

    /// The highest-priority shown virtual camera (ties: latest shown).
    static VirtualCamera* ChooseLive();

private:
    void Apply(const CameraState& s);

    Handle<VirtualCamera> m_active;
    CameraState m_blendFrom;
    CameraState m_output;
    float m_blendElapsed = 0.f;
    float m_blendDuration = 0.f;
    bool m_hasOutput = false;
};

}  // namespace eng
