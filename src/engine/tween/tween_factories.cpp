// The functions that create tweens: generic getter/setter tweens, punches,
// virtual values and the Transform shortcuts.

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/internal/tween_core.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_module.h"
#include "engine/tween/tween_sequence.h"

namespace eng {
namespace {

using Getter = std::function<Vec4()>;
using Setter = std::function<void(const Vec4&)>;

// NaN fails the >= test and infinity fails isfinite, so both reach the warning along with negative
// values; a duration of 0 passes silently.
double CheckedDuration(float duration) {
    if (duration >= 0.f && std::isfinite(duration)) return duration;
    LogOnce(LogLevel::Warning, "Tween: a negative, infinite or NaN duration was replaced by 0");
    return 0.0;
}

// Binding a caller's accessors: the typed function moves into the core and
// the core's channel functions call it through a pointer to the core (one
// pointer fits std::function's own storage: binding allocates nothing).
void Bind(detail::TweenCore& c, Getter g) {
    c.getter = std::move(g);
}
// A scalar rides in x and the other channels stay 0. The adapter may keep a raw pointer to the
// core because the module holds each core in its own heap allocation, which doesn't move when the
// pool grows.
void Bind(detail::TweenCore& c, std::function<float()> g) {
    c.getFloat = std::move(g);
    // The adapter is installed only over a non-empty function, since calling an empty
    // std::function throws std::bad_function_call.
    if (c.getFloat) c.getter = [core = &c] { return Vec4(core->getFloat(), 0.f, 0.f, 0.f); };
}
void Bind(detail::TweenCore& c, std::function<Vec2()> g) {
    c.getVec2 = std::move(g);
    if (c.getVec2) c.getter = [core = &c] { return Vec4(core->getVec2(), 0.f, 0.f); };
}
void Bind(detail::TweenCore& c, std::function<Vec3()> g) {
    c.getVec3 = std::move(g);
    if (c.getVec3) c.getter = [core = &c] { return Vec4(core->getVec3(), 0.f); };
}
void Bind(detail::TweenCore& c, std::function<Color()> g) {
    c.getColor = std::move(g);
    if (c.getColor) c.getter = [core = &c] { return core->getColor().ToVec4(); };
}
// The setters mirror the getters: each picks the channels its type uses out of the four, here x
// alone, so what the rest hold doesn't matter.
void Bind(detail::TweenCore& c, std::function<void(float)> s) {
    c.setFloat = std::move(s);
    if (c.setFloat) c.setter = [core = &c](const Vec4& v) { core->setFloat(v.x); };
}
void Bind(detail::TweenCore& c, std::function<void(Vec2)> s) {
    c.setVec2 = std::move(s);
    if (c.setVec2) c.setter = [core = &c](const Vec4& v) { core->setVec2(Vec2(v)); };
}
void Bind(detail::TweenCore& c, std::function<void(Vec3)> s) {
    c.setVec3 = std::move(s);
    if (c.setVec3) c.setter = [core = &c](const Vec4& v) { core->setVec3(Vec3(v)); };
}
void Bind(detail::TweenCore& c, std::function<void(Color)> s) {
    c.setColor = std::move(s);
    if (c.setColor)
        c.setter = [core = &c](const Vec4& v) { core->setColor(Color(v.r, v.g, v.b, v.a)); };
}

// The exact std::function types in G and S select the Bind overloads. A null core passes straight
// through, which lets the factories nest creation, Bound and HandleOf without a check in between.
template <class G, class S>
detail::TweenCore* Bound(detail::TweenCore* c, G getter, S setter) {
    if (!c) return nullptr;
    Bind(*c, std::move(getter));
    Bind(*c, std::move(setter));
    return c;
}

// Waypoint offsets and normalised segment ends of a punch: N = max(2, ⌊V·D⌋)
// segments, segment i lasting 2·D·(i+1)/(N(N+1)); the first offset is the
// punch, then alternately a swing back (scaled by elasticity) and forth with
// a strength falling by |P|/N per segment; the last offset is 0.
void BuildPunch(detail::TweenCore& c, Vec3 punch, int vibrato, float elasticity) {
    elasticity = Clamp01(elasticity);
    // With vibrato 10 and 0.35 s the product 3.5 truncates to 3. A zero duration or a vibrato of 0
    // or less is raised to 2, the fewest segments that hold both the punch and the return, and
    // that also keeps the divisions below away from 0.
    const int n =
        std::max(2, static_cast<int>(static_cast<float>(vibrato) * static_cast<float>(c.duration)));
    float strength = glm::length(punch);
    const float decay = strength / static_cast<float>(n);
    c.punchOffsets.resize(static_cast<size_t>(n));
    c.punchEnds.resize(static_cast<size_t>(n));
    const float denominator = static_cast<float>(n) * static_cast<float>(n + 1);
    // Worked example for a punch of length 1, vibrato 10, 0.5 s and elasticity 1: n is 5 and decay
    // 0.2, the offsets along the punch are 1, -0.8, 0.6, -0.4 and 0, and the normalised ends are
    // 2/30, 6/30, 12/30, 20/30 and 1. The early swings are thus the largest and the quickest.
    for (int i = 0; i < n; ++i) {
        Vec3 offset(0.f);
        // Tested before the parity cases, because the last index can be even or odd and the tween
        // has to land on its start either way.
        if (i == n - 1) {
            offset = Vec3(0.f);
        } else if (i == 0) {
            offset = punch;
        } else if (i % 2 != 0) {
            offset = -ClampLength(punch, strength * elasticity);
        } else {
            offset = ClampLength(punch, strength);
        }
        // Lowered after use, so segment i works with |P|·(1 − i/n) and the first one still has the
        // full strength.
        strength -= decay;
        c.punchOffsets[static_cast<size_t>(i)] = offset;
        // Sum of the first i+1 segment shares: (i+1)(i+2) / (N(N+1)).
        c.punchEnds[static_cast<size_t>(i)] =
            i == n - 1 ? 1.f : static_cast<float>((i + 1) * (i + 2)) / denominator;
    }
}

// The end is stored as given and no start value is read yet. Each mask bit stands for one channel,
// x being the lowest, so 0xF covers all four. The result is nullptr when no module exists, and the
// factories turn that into a dead handle.
detail::TweenCore* MakeValue(Vec4 end, float duration, uint8_t mask = 0xF) {
    detail::TweenCore* c = detail::CreateCore(detail::TweenKind::Value);
    if (!c) return nullptr;
    c->endInput = end;
    c->duration = CheckedDuration(duration);
    c->writeMask = mask;
    return c;
}

// A rotation is a value tween with two extra settings. The end angles aren't wrapped or shortened
// here, since the start angles are unknown until the tween starts.
detail::TweenCore* MakeRotation(Vec3 end, float duration, RotateMode mode) {
    detail::TweenCore* c = MakeValue(Vec4(end, 0.f), duration);
    if (c) {
        c->isRotation = true;
        c->rotateMode = mode;
    }
    return c;
}

detail::TweenCore* MakePunch(Vec3 punch, float duration, int vibrato, float elasticity) {
    detail::TweenCore* c = detail::CreateCore(detail::TweenKind::Punch);
    if (!c) return nullptr;
    // The duration has to be in place before BuildPunch, which derives the segment count from it.
    c->duration = CheckedDuration(duration);
    BuildPunch(*c, punch, vibrato, elasticity);
    return c;
}

bool CheckTransform(const Transform* t) {
    ENG_ASSERT(t != nullptr,
               "A Transform tween needs a transform; check the object still exists first");
    return t != nullptr;
}

// Shortcuts guard their transform: the tween dies silently with its object.
Tween Guarded(Tween tween, Transform* t) {
    // SetTarget takes its Object branch here, so the transform is both the key for KillByTarget
    // and the guard. The shortcuts' lambdas capture a raw Transform pointer, and this guard is
    // what keeps updates from running them after the transform is gone.
    return tween.SetTarget(t);
}

}  // namespace

// A handle copies index and serial instead of the pointer, so it can outlive the core: once the
// slot is reused under a new serial, the old handle no longer matches.
Tween Tween::HandleOf(const detail::TweenCore* core) {
    return core ? Tween(core->index, core->serial) : Tween();
}

// ---- Generic ---------------------------------------------------------------------

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration) {
    return HandleOf(
        Bound(MakeValue(Vec4(end, 0.f, 0.f, 0.f), duration), std::move(getter), std::move(setter)));
}

Tween Tween::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                float duration) {
    return HandleOf(
        Bound(MakeValue(Vec4(end, 0.f, 0.f), duration), std::move(getter), std::move(setter)));
}

Tween Tween::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                float duration) {
    return HandleOf(
        Bound(MakeValue(Vec4(end, 0.f), duration), std::move(getter), std::move(setter)));
}

Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                float duration) {
    return HandleOf(Bound(MakeValue(end.ToVec4(), duration), std::move(getter), std::move(setter)));
}

Tween Tween::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter,
                     float endAlpha, float duration) {
    // 0x8 selects channel w, where alpha travels; the three zeros before endAlpha are fillers that
    // the mask leaves out.
    return HandleOf(Bound(MakeValue(Vec4(0.f, 0.f, 0.f, endAlpha), duration, 0x8),
                          std::move(getter), std::move(setter)));
}

Tween Tween::ToEuler(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                     Vec3 endDegrees, float duration, RotateMode mode) {
    return HandleOf(
        Bound(MakeRotation(endDegrees, duration, mode), std::move(getter), std::move(setter)));
}

Tween Tween::Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
                   float duration, int vibrato, float elasticity) {
    return HandleOf(Bound(MakePunch(punch, duration, vibrato, elasticity), std::move(getter),
                          std::move(setter)));
}

// The getter returns the captured `from`, so the start is the same whenever the tween begins, and
// onValue takes the setter's place.
Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    return HandleOf(Bound(MakeValue(Vec4(to, 0.f, 0.f, 0.f), duration),
                          Getter([from] { return Vec4(from, 0.f, 0.f, 0.f); }),
                          std::move(onValue)));
}

TweenSequence Tween::DelayedCall(float delay, std::function<void()> callback) {
    return TweenSequence::Create().AppendInterval(delay).AppendCallback(std::move(callback));
}

// ---- Transform shortcuts -------------------------------------------------------------

Tween Tween::Move(Transform* t, Vec3 end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(
        To([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, end, duration), t);
}

Tween Tween::MoveX(Transform* t, float end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->position().x; },
                      [t](float v) {
                          // The position is read again at each write and only x is replaced, so
                          // MoveX and MoveY can run on one transform at the same time without
                          // undoing each other.
                          Vec3 p = t->position();
                          p.x = v;
                          t->SetPosition(p);
                      },
                      end, duration),
                   t);
}

Tween Tween::MoveY(Transform* t, float end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->position().y; },
                      [t](float v) {
                          Vec3 p = t->position();
                          p.y = v;
                          t->SetPosition(p);
                      },
                      end, duration),
                   t);
}

Tween Tween::MoveZ(Transform* t, float end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->position().z; },
                      [t](float v) {
                          Vec3 p = t->position();
                          p.z = v;
                          t->SetPosition(p);
                      },
                      end, duration),
                   t);
}

Tween Tween::LocalMove(Transform* t, Vec3 end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); },
                      end, duration),
                   t);
}

Tween Tween::LocalMoveX(Transform* t, float end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->localPosition().x; },
                      [t](float v) {
                          // The value is in the parent's space, so a moving parent carries the
                          // object along while the tween runs; MoveX would hold it to a world
                          // coordinate.
                          Vec3 p = t->localPosition();
                          p.x = v;
                          t->SetLocalPosition(p);
                      },
                      end, duration),
                   t);
}

Tween Tween::LocalMoveY(Transform* t, float end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->localPosition().y; },
                      [t](float v) {
                          Vec3 p = t->localPosition();
                          p.y = v;
                          t->SetLocalPosition(p);
                      },
                      end, duration),
                   t);
}

Tween Tween::LocalMoveZ(Transform* t, float end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(To([t] { return t->localPosition().z; },
                      [t](float v) {
                          Vec3 p = t->localPosition();
                          p.z = v;
                          t->SetLocalPosition(p);
                      },
                      end, duration),
                   t);
}

Tween Tween::Scale(Transform* t, Vec3 end, float duration) {
    if (!CheckTransform(t)) return {};
    return Guarded(
        To([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, end, duration),
        t);
}

// The null check is left to the Vec3 overload. The axes share one end but keep their own starts,
// so a scale of (1, 2, 1) tweened to 1.5 grows on x and z and shrinks on y.
Tween Tween::Scale(Transform* t, float uniformEnd, float duration) {
    return Scale(t, Vec3(uniformEnd), duration);
}

Tween Tween::Rotate(Transform* t, Vec3 endDegrees, float duration, RotateMode mode) {
    if (!CheckTransform(t)) return {};
    return Guarded(ToEuler([t] { return t->eulerAngles(); }, [t](Vec3 v) { t->SetEulerAngles(v); },
                           endDegrees, duration, mode),
                   t);
}

Tween Tween::LocalRotate(Transform* t, Vec3 endDegrees, float duration, RotateMode mode) {
    if (!CheckTransform(t)) return {};
    return Guarded(ToEuler([t] { return t->localEulerAngles(); },
                           [t](Vec3 v) { t->SetLocalEulerAngles(v); }, endDegrees, duration, mode),
                   t);
}

Tween Tween::PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato,
                           float elasticity) {
    if (!CheckTransform(t)) return {};
    return Guarded(
        Punch([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, punch,
              duration, vibrato, elasticity),
        t);
}

// The punch is an offset from the starting scale, not a factor: 0.2 on a scale of 1 peaks at 1.2,
// and on a scale of 2 at 2.2.
Tween Tween::PunchScale(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
    if (!CheckTransform(t)) return {};
    return Guarded(Punch([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); },
                         punch, duration, vibrato, elasticity),
                   t);
}

Tween Tween::PunchRotation(Transform* t, Vec3 punchDegrees, float duration, int vibrato,
                           float elasticity) {
    if (!CheckTransform(t)) return {};
    // Euler angles read back from a quaternion do not rebuild it bit for bit:
    // keep the start rotation and restore it exactly when the punch lands on
    // its start angles (at the end).
    detail::TweenCore* c = MakePunch(punchDegrees, duration, vibrato, elasticity);
    if (!c) return {};
    // Runs when the start value is read, so both snapshots belong to the same moment. They live in
    // the core because the setter needs them too. Returning savedEuler itself makes the start
    // value identical to what the setter compares with.
    Bind(*c, std::function<Vec3()>([t, c] {
        c->savedRotation = t->localRotation();
        c->savedEuler = t->localEulerAngles();
        return c->savedEuler;
    }));
    Bind(*c, std::function<void(Vec3)>([t, c](Vec3 v) {
        // Exact comparison works because the last offset is exactly 0, so the final value equals
        // the saved angles. A tolerance would snap the rotation back during swings that pass close
        // to the start.
        if (v == c->savedEuler) {
            t->SetLocalRotation(c->savedRotation);
        } else {
            t->SetLocalEulerAngles(v);
        }
    }));
    return Guarded(HandleOf(c), t);
}

}  // namespace eng
