#pragma once
// Tween: the handle of one running tween (or sequence, see TweenSequence) and
// the functions that create tweens. A handle is an index plus a serial: once
// the tween died (completed with auto-kill, killed, or its owner destroyed)
// every call on it is a no-op and the queries return false / 0.
//
//   Tween::Scale(t, 1.1f, 0.05f).SetEase(Ease::OutCubic);
//   Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.f, 0.5f)
//       .SetEase(Ease::OutSine).SetLink(this);
//
// Defaults: ease OutQuad, one loop, restart loops, auto-kill on completion,
// scaled frame time, playing at once. Start values are read when the tween
// starts (after its delay), not at creation. Options set on a dead handle do
// nothing; delay and loops are fixed once the tween started or joined a sequence.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_types.h"

namespace eng {

class Curve;
class Transform;
class TweenSequence;
class TweenModule;

namespace detail {
struct TweenCore;
}

class Tween {
  public:
    Tween() = default;  ///< a dead handle

    // ---- Queries ----------------------------------------------------------
    /// Not killed yet (a completed tween kept with SetAutoKill(false) stays active).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    /// Active, not paused and not complete.
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Belongs to a sequence (then only the sequence is controlled).
    bool IsNested() const;
    /// s, excluding a tween's delay (a sequence's delay is part of each of its
    /// loops); one loop when !includeLoops; +inf for infinite loops.
    float Duration(bool includeLoops = true) const;
    /// s played, on the same terms as Duration; inside the current loop when !includeLoops.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;  ///< s
    int Loops() const;    ///< −1 = infinite

    bool operator==(const Tween& o) const { return m_index == o.m_index && m_serial == o.m_serial; }

    // ---- Options (chainable) ----------------------------------------------
    /// s before the tween starts; for a sequence, before every loop.
    Tween& SetDelay(float seconds);
    /// loops ≥ 1, or −1 for infinite (0 counts as 1). Infinite loops inside a
    /// sequence become 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    /// overshootOrAmplitude: back overshoot or elastic amplitude; period (s): elastic period, 0 =
    /// default.
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.f);
    /// The curve ease (see EaseFunction(const Curve&, float)). The curve is copied.
    Tween& SetEase(const Curve& curve);
    /// The end value is a change from the start value ("by" instead of "to").
    Tween& SetRelative(bool relative = true);
    /// true: driven by unscaled (real) frame time, so it runs at time scale 0.
    Tween& SetUpdate(bool unscaled);
    Tween& SetId(std::string_view id);
    /// Key for KillByTarget & co. Pass the same pointer to both. When the target
    /// is an engine Object (a Transform, a component) the tween also dies
    /// silently with it.
    template <class T>
    Tween& SetTarget(T* target) {
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
            return SetTargetImpl(target, const_cast<Object*>(static_cast<const Object*>(target)));
        } else {
            return SetTargetImpl(target, nullptr);
        }
    }
    /// Binds the tween's life to `owner` (a game object or a component): once
    /// the owner is destroyed the tween is killed silently — no OnComplete and
    /// no OnKill, since those callbacks usually capture the owner.
    Tween& SetLink(const Object* owner);
    /// false: stays active after completion (can be restarted); kill it yourself.
    Tween& SetAutoKill(bool autoKill);

    // Callbacks; each replaces the previous one. Order within an update:
    // OnStart (first update after the delay), OnUpdate, OnStepComplete (each
    // finished loop), OnComplete, OnKill (also on Kill, not on owner death).
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // ---- Control (no-ops on dead and on nested tweens) --------------------
    void Play();  ///< resumes a paused tween (not a completed one: use Restart)
    void Pause();
    void TogglePause();
    /// Back to the start value and plays again (OnStart fires again). Start
    /// values read at the first start are kept.
    void Restart(bool includeDelay = true);
    /// Jumps to `seconds` (loops included, delay excluded) without callbacks
    /// and pauses unless andPlay. At or past the end of a finite tween this
    /// is Complete.
    void Goto(float seconds, bool andPlay = false);
    /// Jumps to the end, running OnStepComplete, OnComplete (and the callbacks
    /// of a sequence's contents as the playhead passes them), then OnKill if
    /// auto-kill. Does nothing on infinite loops.
    void Complete();
    /// Stops without completion (OnKill only). complete = true: Complete, then Kill.
    void Kill(bool complete = false);

    // ---- Creation ---------------------------------------------------------
    // Generic tweens through a getter/setter pair. Pass typed end values
    // (Vec3{...}, Color{...}): braces alone are ambiguous.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                    float duration);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration);
    /// Only the alpha of a colour; the other channels keep their current values.
    static Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter,
                         float endAlpha, float duration);
    /// Euler angles in degrees; see RotateMode (Fast takes the short way).
    static Tween ToEuler(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                         Vec3 endDegrees, float duration, RotateMode mode = RotateMode::Fast);
    /// Shakes around the start value and returns exactly to it: vibrato =
    /// oscillations per second, elasticity in [0, 1] (how far it swings back
    /// past the start). Each segment uses the tween's ease (OutQuad).
    static Tween Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
                       float duration, int vibrato = 10, float elasticity = 1.f);
    /// A virtual value from `from` to `to`, handed to onValue at every update.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    /// Calls `callback` after `delay` seconds (a sequence: interval, then callback).
    static TweenSequence DelayedCall(float delay, std::function<void()> callback);

    // Transform shortcuts. Target = the transform; the tween dies silently
    // with its object. Positions and angles are world unless "Local".
    static Tween Move(Transform* t, Vec3 end, float duration);
    static Tween MoveX(Transform* t, float end, float duration);
    static Tween MoveY(Transform* t, float end, float duration);
    static Tween MoveZ(Transform* t, float end, float duration);
    static Tween LocalMove(Transform* t, Vec3 end, float duration);
    static Tween LocalMoveX(Transform* t, float end, float duration);
    static Tween LocalMoveY(Transform* t, float end, float duration);
    static Tween LocalMoveZ(Transform* t, float end, float duration);
    /// Local scale.
    static Tween Scale(Transform* t, Vec3 end, float duration);
    static Tween Scale(Transform* t, float uniformEnd, float duration);
    static Tween Rotate(Transform* t, Vec3 endDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* t, Vec3 endDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    /// Punches of local position, local scale and local Euler angles.
    static Tween PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.f);
    static Tween PunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.f);
    static Tween PunchRotation(Transform* t, Vec3 punchDegrees, float duration, int vibrato = 10,
                               float elasticity = 1.f);

    // ---- Many tweens at once (top-level tweens and sequences only) --------
    // Each returns how many tweens it acted on. complete = true completes
    // before killing (infinite loops are just killed).
    static int KillAll(bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillByTarget(const void* target, bool complete = false);
    static int CompleteById(std::string_view id);
    static int CompleteByTarget(const void* target);
    static int PauseById(std::string_view id);
    static int PauseByTarget(const void* target);
    static int PlayById(std::string_view id);
    static int PlayByTarget(const void* target);
    /// A live top-level tween with this target is playing.
    static bool IsTweening(const void* target);

  protected:
    friend class TweenModule;
    friend class TweenSequence;
    Tween(uint32_t index, uint32_t serial) : m_index(index), m_serial(serial) {}
    /// The live core, or nullptr (kills it silently first when its owner died).
    detail::TweenCore* Core() const;
    /// The handle of a live core; a dead handle for nullptr.
    static Tween HandleOf(const detail::TweenCore* core);
    Tween& SetTargetImpl(const void* key, Object* guard);

    uint32_t m_index = 0;
    uint32_t m_serial = 0;  ///< 0 = null handle
};

}  // namespace eng
