#pragma once
// The state of one tween or sequence and the playhead algorithm shared by
// both. Only the tween module and its tests include this.
//
// Timeline of a core: [lead-in][loop 0][loop 1]...; elapsed runs over it.
// A tween's lead-in is its delay (played once); a sequence has no lead-in and
// plays its delay at the start of every loop instead. A sequence drives its
// children by moving a content playhead over [0, content] (backwards on yoyo
// loops); children start, update and complete as the playhead passes them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_types.h"

namespace eng::detail {

enum class TweenKind : uint8_t {
    Value,     ///< start → end through a getter/setter pair (Vec4 channels)
    Punch,     ///< start + offsets along the punch waypoints, back to start
    Sequence,  ///< children on a timeline
};

struct TweenCore;

/// One entry of a sequence: a child tween or a callback at `start` (s of content time).
struct SequenceItem {
    TweenCore* child = nullptr;
    std::function<void()> callback;
    double start = 0.0;
};

struct TweenCore {
    // Identity. `serial` is unique across modules and never reused; a handle
    // matches while serial and index agree and the core is alive.
    uint32_t index = 0;
    uint32_t serial = 0;
    bool alive = false;
    /// Bumped by every control call that moves the playhead or kills; a running
    /// Advance stops when a callback changed it.
    uint32_t version = 0;
    TweenKind kind = TweenKind::Value;
    TweenCore* parent = nullptr;  ///< owning sequence, or null at top level

    // Timing.
    double duration = 0.0;  ///< s, one loop of a tween (sequences: see LoopDuration)
    double delay = 0.0;     ///< s
    int loops = 1;          ///< −1 = infinite
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;

    // Ease.
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float period = 0.f;
    bool useCurve = false;
    Curve curve;

    // Play state.
    double elapsed = 0.0;  ///< s along the whole timeline, lead-in included
    bool playing = true;
    bool started = false;     ///< start values read
    bool startFired = false;  ///< OnStart ran for this run
    bool complete = false;
    int completedLoops = 0;

    // Ownership and lookup.
    Handle<Object> link;   ///< dies silently with this owner
    Handle<Object> guard;  ///< dies silently with this target object
    bool hasLink = false;
    bool hasGuard = false;
    const void* target = nullptr;
    std::string id;

    // Callbacks.
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Values (Value and Punch). Scalars use x, Vec2 xy, Vec3 xyz, Color rgba.
    std::function<Vec4()> getter;
    std::function<void(const Vec4&)> setter;
    // The caller's typed accessors, which getter and setter reach through a
    // pointer to this core (so neither wraps a copy of the other function).
    std::function<float()> getFloat;
    std::function<Vec2()> getVec2;
    std::function<Vec3()> getVec3;
    std::function<Color()> getColor;
    std::function<void(float)> setFloat;
    std::function<void(Vec2)> setVec2;
    std::function<void(Vec3)> setVec3;
    std::function<void(Color)> setColor;
    // A rotation punch's start, restored exactly when the punch lands on it.
    Quat savedRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 savedEuler{0.f};
    Vec4 startValue{0.f};
    Vec4 endInput{0.f};       ///< the end (or the change, when relative) as given
    Vec4 endValue{0.f};       ///< resolved at start-up
    uint8_t writeMask = 0xF;  ///< channels written; others keep the getter's current value
    bool isRotation = false;
    RotateMode rotateMode = RotateMode::Fast;

    // Punch: offsets of the waypoints and the normalised end time of each segment.
    std::vector<Vec3> punchOffsets;
    std::vector<float> punchEnds;

    // Sequence.
    std::vector<SequenceItem> items;
    double content = 0.0;     ///< s, end of the last item
    double lastInsert = 0.0;  ///< s, where Join places the next child
    double playhead = 0.0;    ///< s of content time last applied
    bool zeroPending = true;  ///< callbacks at content time 0 are still due this loop

    bool isSequence() const { return kind == TweenKind::Sequence; }
    double LeadIn() const { return isSequence() ? 0.0 : delay; }
    double LoopDuration() const { return isSequence() ? delay + content : duration; }
    bool infinite() const { return loops < 0; }
    /// s, lead-in and every loop; +inf for infinite loops.
    double FullDuration() const;

    /// Back to the state of a fresh slot; keeps vector capacity for reuse.
    void Reset();
};

/// Moves the playhead to `target` (clamped to the timeline), applying values
/// and, when `fire`, running callbacks. Returns false when a callback killed
/// the core or moved its playhead (the caller must stop touching it).
bool Advance(TweenCore& core, double target, bool fire);

/// Puts a started core back to its start state without callbacks (children
/// in reverse order, so the earliest start value wins) and clears its run
/// flags, so it plays again as new.
void Rewind(TweenCore& core);

/// A fresh core in the current module (nullptr and an assert without one).
TweenCore* CreateCore(TweenKind kind);

/// True when the link owner or the guarded target was destroyed.
inline bool OwnerDied(const TweenCore& core) {
    return (core.hasLink && !core.link) || (core.hasGuard && !core.guard);
}

}  // namespace eng::detail
