/*
 * Moves a tween or sequence to a point on its timeline, writes the values that belong there and
 * runs the callbacks passed on the way. Advance is the centre: it clamps the target, reads start
 * values on first play and finds the loop with Locate. It then writes a value through ApplyTween,
 * or moves children through DriveChildren, which calls Advance again for them. A callback may kill
 * the core or move it, so the version is compared after each one and the run stops if it changed.
 */
#include "engine/tween/internal/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace eng::detail {
namespace {

struct LoopPos {
    int64_t loop = 0;
    double pos = 0.0;  ///< s inside the loop
    // Set for finite timelines only; pos is then the full loop length, not 0 of a following loop.
    bool atEnd = false;
};

// A boundary between two loops belongs to the later loop, the end of the timeline to the last one.
// With delay 1, duration 2 and 3 loops, elapsed 3 is loop 1 at 0, elapsed 6 is loop 2 at 1, and
// elapsed 7 is loop 2 at 2 with atEnd set.
LoopPos Locate(const TweenCore& c, double elapsed) {
    const double loopDur = c.LoopDuration();
    const double t = std::max(0.0, elapsed - c.LeadIn());
    if (!c.infinite() && (loopDur <= 0.0 || t >= loopDur * c.loops))
        return {c.loops - 1, loopDur, true};
    if (loopDur <= 0.0) return {0, 0.0, false};
    if (t < loopDur) return {0, t, false};
    auto loop = static_cast<int64_t>(std::floor(t / loopDur));
    double pos = t - static_cast<double>(loop) * loopDur;
    // Rounding in the division can leave pos just outside the loop, so both sides are corrected.
    if (pos < 0.0) pos = 0.0;
    if (pos >= loopDur) {
        ++loop;
        pos = 0.0;
    }
    if (!c.infinite() && loop >= c.loops) return {c.loops - 1, loopDur, true};
    return {loop, pos, false};
}

float EaseAt(const TweenCore& c, float x, double duration) {
    if (c.useCurve) return EaseFunction(c.curve, x);
    return EaseFunction(c.ease, x, c.overshoot, c.period, static_cast<float>(duration));
}

void Write(TweenCore& c, const Vec4& v) {
    if (!c.setter) return;
    // With a partial mask the other channels are read afresh for every write, so different code
    // can change them meanwhile. Without a getter there is nothing to merge and all four channels
    // go out.
    if (c.writeMask == 0xF || !c.getter) {
        c.setter(v);
        return;
    }
    Vec4 current = c.getter();
    for (int i = 0; i < 4; ++i)
        if (c.writeMask & (1u << i)) current[i] = v[i];
    c.setter(current);
}

// Finds the segment that holds x and eases from the previous waypoint to its own. With segment
// ends 0.5 and 1, x = 0.75 is halfway through the second. Both ends of the punch return exactly
// zero, so it lands on the start value.
Vec3 PunchOffset(const TweenCore& c, float x) {
    if (!(x > 0.f) || x >= 1.f || c.punchEnds.empty()) return Vec3(0.f);
    float segStart = 0.f;
    Vec3 from(0.f);
    const size_t last = c.punchEnds.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        const float segEnd = c.punchEnds[i];
        // The last segment also takes an x beyond its end, in case that end is slightly below 1.
        if (x < segEnd || i == last) {
            const float span = segEnd - segStart;
            const float u = span > 0.f ? (x - segStart) / span : 1.f;
            // Each segment is eased as a small tween of its own, so it passes its share of the
            // duration.
            const float e = EaseAt(c, u, static_cast<double>(span) * c.duration);
            return from + (c.punchOffsets[i] - from) * e;
        }
        segStart = segEnd;
        from = c.punchOffsets[i];
    }
    return Vec3(0.f);
}

void ApplyTween(TweenCore& c, int64_t loop, double pos) {
    const double loopDur = c.LoopDuration();
    float x = loopDur > 0.0 ? static_cast<float>(pos / loopDur) : 1.f;
    if (c.loopType == LoopType::Yoyo && (loop & 1)) x = 1.f - x;
    if (c.kind == TweenKind::Punch) {
        const Vec3 offset = PunchOffset(c, x);
        Write(c, c.startValue + Vec4(offset, 0.f));
        return;
    }
    const float e = EaseAt(c, x, c.duration);
    Vec4 v;
    // The stored values are used at exactly 1 and 0, because start + (end - start) can miss the
    // end by a rounding error.
    if (e == 1.f) {
        v = c.endValue;
    } else if (e == 0.f) {
        v = c.startValue;
    } else {
        v = c.startValue + (c.endValue - c.startValue) * e;
    }
    // Every finished loop adds the whole change again: 0 to 10 with a linear ease, halfway through
    // loop 2, gives 5 + 20 = 25.
    if (c.loopType == LoopType::Incremental && loop > 0)
        v += (c.endValue - c.startValue) * static_cast<float>(loop);
    Write(c, v);
}

// Runs when play first leaves the lead-in, so the start value is the one current at that moment,
// not at creation.
void Startup(TweenCore& c) {
    c.started = true;
    // Locate would hold such a timeline at position 0 of loop 0 for good. One loop makes
    // FullDuration finite, which is why Advance limits its target again after this call.
    if (c.infinite() && !(c.LoopDuration() > 0.0)) {
        LogOnce(LogLevel::Warning,
                "Tween: an infinitely looping tween or sequence of zero duration plays once; give "
                "it a duration");
        c.loops = 1;
    }
    if (c.isSequence()) return;
    if (c.getter) c.startValue = c.getter();  // without one the tween starts from zero
    if (c.kind == TweenKind::Punch) return;
    Vec4 end = c.relative ? c.startValue + c.endInput : c.endInput;
    // The end is rebuilt per axis as the start plus DeltaAngle. A relative change stays as given.
    if (c.isRotation && c.rotateMode == RotateMode::Fast && !c.relative)
        for (int i = 0; i < 3; ++i)
            end[i] = c.startValue[i] + DeltaAngle(c.startValue[i], c.endInput[i]);
    // Channels outside the mask get an end equal to their start, so their change is zero.
    for (int i = 0; i < 4; ++i)
        if (!(c.writeMask & (1u << i))) end[i] = c.startValue[i];
    c.endValue = end;
}

// The delay comes first in a forward loop and last in a mirrored one. With delay 1 and content 4,
// pos 3 maps to 2; in an odd yoyo loop it is first mirrored to 5 - 3 = 2 and maps to 1.
double ContentTime(const TweenCore& c, int64_t loop, double pos) {
    const double loopDur = c.LoopDuration();
    const double t = (c.loopType == LoopType::Yoyo && (loop & 1)) ? loopDur - pos : pos;
    return std::clamp(t - c.delay, 0.0, c.content);
}

void RewindChildren(TweenCore& c) {
    for (size_t i = c.items.size(); i-- > 0;) {
        TweenCore* child = c.items[i].child;
        if (child && child->started) Rewind(*child);
    }
    c.playhead = 0.0;
    c.zeroPending = true;
}

// Moves the content playhead of a sequence from its last value to `b`.
bool DriveChildren(TweenCore& c, double b, bool fire) {
    const uint32_t version = c.version;
    auto ok = [&] { return c.alive && c.version == version; };
    const double a = c.playhead;
    // Stored before any callback runs, so a callback finds the playhead already at b.
    c.playhead = b;
    if (b >= a) {
        const bool zero = c.zeroPending;
        c.zeroPending = false;
        for (size_t i = 0; i < c.items.size(); ++i) {
            SequenceItem& item = c.items[i];
            const double s = item.start;
            if (!item.child) {
                // Open at a and closed at b: a callback at 1.0 fires on the move from 0.9 to 1.0
                // and not again from 1.0 to 1.1. One at 0 can never have a < s on a fresh loop,
                // hence the zero flag.
                if (fire && item.callback && ((a < s && s <= b) || (zero && s == 0.0))) {
                    item.callback();
                    if (!ok()) return false;
                }
                continue;
            }
            TweenCore& child = *item.child;
            if (b < s || OwnerDied(child)) continue;
            // A child past its end is held at its full duration and skipped by the next test, so
            // it stops writing and leaves the target to later children.
            const double local = std::min(b - s, child.FullDuration());
            if (child.started && child.elapsed == local) continue;
            Advance(child, local, fire);
            if (!ok()) return false;
        }
    } else {
        // Last to first, so where children share a target the earliest one writes last.
        for (size_t i = c.items.size(); i-- > 0;) {
            SequenceItem& item = c.items[i];
            const double s = item.start;
            if (!item.child) {
                // Closed at b and open at a, so a callback exactly at a yoyo's turning point,
                // fired on the way there, is not repeated on the way back.
                if (fire && item.callback && b <= s && s < a) {
                    item.callback();
                    if (!ok()) return false;
                }
                continue;
            }
            TweenCore& child = *item.child;
            if (a < s || !child.started || OwnerDied(child)) continue;
            const double local = std::clamp(b - s, 0.0, child.FullDuration());
            if (child.elapsed == local) continue;
            Advance(child, local, fire);
            if (!ok()) return false;
        }
    }
    return true;
}

}  // namespace

double TweenCore::FullDuration() const {
    if (infinite()) return std::numeric_limits<double>::infinity();
    return LeadIn() + LoopDuration() * loops;
}

// Leaves index, serial and version alone. A running Advance compares the version, and zeroing it
// could make a reused slot look unchanged.
void TweenCore::Reset() {
    alive = false;
    parent = nullptr;
    kind = TweenKind::Value;
    duration = delay = 0.0;
    loops = 1;
    loopType = LoopType::Restart;
    unscaled = false;
    autoKill = true;
    relative = false;
    ease = kDefaultEase;
    overshoot = kDefaultOvershoot;
    period = 0.f;
    useCurve = false;
    curve.Clear();
    elapsed = 0.0;
    playing = true;
    started = startFired = complete = false;
    completedLoops = 0;
    link.reset();
    guard.reset();
    hasLink = hasGuard = false;
    target = nullptr;
    id.clear();
    onStart = nullptr;
    onUpdate = nullptr;
    onStepComplete = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
    getter = nullptr;
    setter = nullptr;
    getFloat = nullptr;
    getVec2 = nullptr;
    getVec3 = nullptr;
    getColor = nullptr;
    setFloat = nullptr;
    setVec2 = nullptr;
    setVec3 = nullptr;
    setColor = nullptr;
    savedRotation = Quat(1.f, 0.f, 0.f, 0.f);
    savedEuler = Vec3(0.f);
    startValue = endInput = endValue = Vec4(0.f);
    writeMask = 0xF;
    isRotation = false;
    rotateMode = RotateMode::Fast;
    punchOffsets.clear();
    punchEnds.clear();
    items.clear();
    content = lastInsert = playhead = 0.0;
    zeroPending = true;
}

bool Advance(TweenCore& c, double target, bool fire) {
    const uint32_t version = c.version;
    auto ok = [&] { return c.alive && c.version == version; };
    const double old = c.elapsed;
    target = std::clamp(target, 0.0, c.FullDuration());
    const bool forward = target >= old;
    if (target < c.LeadIn()) {
        // Inside the delay: nothing plays. Moving back into it (a sequence
        // rewinding a child) shows the start value again.
        c.elapsed = target;
        if (c.started && old >= c.LeadIn()) {
            ApplyTween(c, 0, 0.0);
            c.completedLoops = 0;
            c.complete = false;
        }
        return true;
    }
    if (!c.started) {
        // Nothing has been written yet, so there is nothing to undo and the start values stay
        // unread.
        if (!forward) {
            c.elapsed = target;
            return true;
        }
        Startup(c);
        target = std::min(target, c.FullDuration());
    }
    const LoopPos to = Locate(c, target);
    const LoopPos from = c.isSequence() ? Locate(c, old) : to;  // tweens need only where they land

    // Backwards over a loop boundary: replay from the start (silently), so a
    // sequence's children are rebuilt in order.
    if (c.isSequence() && !forward && from.loop != to.loop) {
        RewindChildren(c);
        // With elapsed back at the start, the nested call runs forward and cannot enter this
        // branch again.
        c.elapsed = c.LeadIn();
        c.completedLoops = 0;
        c.complete = false;
        return Advance(c, target, false);
    }

    c.elapsed = target;
    if (fire && !c.startFired) {
        c.startFired = true;
        if (c.onStart) {
            c.onStart();
            if (!ok()) return false;
        }
    }

    const int64_t doneLoops = to.atEnd ? c.loops : to.loop;
    if (c.isSequence()) {
        if (forward) {
            // Each loop passed is played to its end before the next, so a long step skips no
            // callbacks. From 1 to 5 with 2 s loops, loops 0 and 1 finish here and the call below
            // puts loop 2 at 1.
            for (int64_t loop = from.loop; loop < to.loop; ++loop) {
                if (!DriveChildren(c, ContentTime(c, loop, c.LoopDuration()), fire)) return false;
                c.completedLoops = loop + 1;
                if (fire && c.onStepComplete) {
                    c.onStepComplete();
                    if (!ok()) return false;
                }
                // A yoyo loop carries on from where the last one ended, so its children stay as
                // they are.
                if (c.loopType != LoopType::Yoyo) RewindChildren(c);
            }
        }
        if (!DriveChildren(c, ContentTime(c, to.loop, to.pos), fire)) return false;
    } else {
        ApplyTween(c, to.loop, to.pos);
    }
    if (fire && c.onUpdate) {
        c.onUpdate();
        if (!ok()) return false;
    }
    if (!forward) c.completedLoops = doneLoops;
    // A tween writes its value once and then reports each loop it passed. A sequence has counted
    // its earlier loops above, so only the final one is left.
    while (c.completedLoops < doneLoops) {
        ++c.completedLoops;
        if (fire && c.onStepComplete) {
            c.onStepComplete();
            if (!ok()) return false;
        }
    }

    if (to.atEnd) {
        if (!c.complete) {
            // Raised before the callback, and staying at the end does not run it twice.
            c.complete = true;
            if (fire && c.onComplete) {
                c.onComplete();
                if (!ok()) return false;
            }
        }
    } else {
        c.complete = false;
    }
    return true;
}

// Leaves started set, so the next play reuses the start values already read. A tween whose owner
// is gone is not written to.
void Rewind(TweenCore& c) {
    if (c.isSequence()) {
        RewindChildren(c);
    } else if (c.started && !OwnerDied(c)) {
        ApplyTween(c, 0, 0.0);
    }
    c.elapsed = 0.0;
    c.completedLoops = 0;
    c.complete = false;
    c.startFired = false;
}

}  // namespace eng::detail
