/*
 * Implements the handle through which callers query, configure and control a tween, and the static
 * calls that act on many at once. Each method looks its core up again through Core; when that
 * gives null, setters and control calls do nothing and queries return zero or false. Setters write
 * straight into the core, where the playhead code reads the options later. Restarts, jumps,
 * completions and kills go through the current TweenModule, and the bulk calls share
 * ForEachTopLevel.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/tween/internal/tween_core.h"
#include "engine/tween/tween_module.h"

namespace eng {
namespace {

float ToSeconds(double s) {
    return std::isinf(s) ? std::numeric_limits<float>::infinity() : static_cast<float>(s);
}

// Delay and loops shape the timeline: fixed once a tween started or joined a sequence.
bool TimingLocked(const detail::TweenCore& c, const char* option) {
    // Elapsed is tested as well as started, because a tween waiting in its delay has moved without
    // having started. Changing the delay or loops then would shift the meaning of the position it
    // already holds.
    if (!c.parent && !c.started && c.elapsed == 0.0) return false;
    LogOnce(LogLevel::Warning,
            Str("Tween: ", option,
                " ignored on a tween that already started or is in a sequence; set it right "
                "after creating the tween"));
    return true;
}

}  // namespace

// Even a query can end a tween: a top-level one whose owner is gone is killed here, with false
// where Kill passes true. A nested one is returned as it is, and DriveChildren passes over it. Use
// the pointer only until the next call that could kill the tween.
detail::TweenCore* Tween::Core() const {
    TweenModule* module = TweenModule::Current();
    if (!module) return nullptr;
    detail::TweenCore* c = module->Find(m_index, m_serial);
    if (c && !c->parent && detail::OwnerDied(*c)) {
        module->KillCore(*c, false);
        return nullptr;
    }
    return c;
}

// ---- Queries ---------------------------------------------------------------

bool Tween::IsActive() const {
    return Core() != nullptr;
}

// Also true while the tween waits in its delay. A nested tween reports its own flag, not that of
// its sequence.
bool Tween::IsPlaying() const {
    const detail::TweenCore* c = Core();
    return c && c->playing && !c->complete;
}

bool Tween::IsComplete() const {
    const detail::TweenCore* c = Core();
    return c && c->complete;
}

bool Tween::IsNested() const {
    const detail::TweenCore* c = Core();
    return c && c->parent;
}

float Tween::Duration(bool includeLoops) const {
    const detail::TweenCore* c = Core();
    if (!c) return 0.f;
    if (!includeLoops) return ToSeconds(c->LoopDuration());
    // Only a tween's delay is taken off: 2 s, delay 1 and 3 loops give 7 - 1 = 6. A sequence has
    // no lead-in, so its delay counts in every loop.
    return ToSeconds(c->FullDuration() - c->LeadIn());
}

float Tween::Elapsed(bool includeLoops) const {
    const detail::TweenCore* c = Core();
    if (!c) return 0.f;
    const double played = std::max(0.0, c->elapsed - c->LeadIn());
    if (includeLoops) return static_cast<float>(played);
    const double loop = c->LoopDuration();
    // A complete tween reports a whole loop, where the remainder below would give 0. Otherwise 5 s
    // played with 2 s loops gives 5 - 2 * 2 = 1.
    if (c->complete || !(loop > 0.0)) return static_cast<float>(c->complete ? loop : 0.0);
    return static_cast<float>(played - std::floor(played / loop) * loop);
}

int Tween::CompletedLoops() const {
    const detail::TweenCore* c = Core();
    return c ? static_cast<int>(
                   std::min<int64_t>(c->completedLoops, std::numeric_limits<int>::max()))
             : 0;
}

float Tween::Delay() const {
    const detail::TweenCore* c = Core();
    return c ? static_cast<float>(c->delay) : 0.f;
}

int Tween::Loops() const {
    const detail::TweenCore* c = Core();
    return c ? c->loops : 0;
}

// ---- Options -----------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
    if (detail::TweenCore* c = Core(); c && !TimingLocked(*c, "SetDelay")) {
        // Negated so that NaN is caught together with negative values.
        if (!(seconds >= 0.f)) {
            LogOnce(LogLevel::Warning, "Tween: SetDelay with a negative or NaN delay uses 0");
            seconds = 0.f;
        }
        c->delay = seconds;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (detail::TweenCore* c = Core(); c && !TimingLocked(*c, "SetLoops")) {
        // Every negative count becomes -1 and 0 becomes 1, so a core that is not infinite has at
        // least one loop.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}

// Also returns overshoot and period to their defaults, undoing an earlier call that set them.
Tween& Tween::SetEase(Ease ease) {
    return SetEase(ease, kDefaultOvershoot, 0.f);
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    // There is no check for a started tween: the ease is read at every step, so a change in
    // mid-play takes effect at the next one and the value may jump.
    if (detail::TweenCore* c = Core()) {
        c->ease = ease;
        c->overshoot = overshootOrAmplitude;
        // 0 makes EaseFunction choose its default period; negative and NaN periods end up there
        // too.
        c->period = period > 0.f ? period : 0.f;
        // EaseAt prefers the curve while this flag is set, so a named ease has to clear it.
        c->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
    if (detail::TweenCore* c = Core()) {
        c->curve = curve;
        c->useCurve = true;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (detail::TweenCore* c = Core()) {
        // Startup resolves the end value once, so a later change would have no effect. Unlike
        // delay and loops, this option can still be set during the delay or inside a sequence.
        if (c->started) {
            LogOnce(LogLevel::Warning,
                    "Tween: SetRelative ignored on a tween that already started");
        } else {
            c->relative = relative;
        }
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (detail::TweenCore* c = Core()) c->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetId(std::string_view id) {
    if (detail::TweenCore* c = Core()) c->id.assign(id);
    return *this;
}

Tween& Tween::SetTargetImpl(const void* key, Object* guard) {
    if (detail::TweenCore* c = Core()) {
        // The address that the ByTarget calls and IsTweening compare; the guard is the object
        // whose destruction ends the tween.
        c->target = key;
        c->guard = Handle<Object>(guard);
        // The flag tells a tween that never had a guard from one whose guard was destroyed, since
        // OwnerDied sees an empty handle in both cases.
        c->hasGuard = guard != nullptr;
    }
    return *this;
}

Tween& Tween::SetLink(const Object* owner) {
    if (detail::TweenCore* c = Core()) {
        c->link = Handle<Object>(const_cast<Object*>(owner));
        // Passing null removes the link, and OwnerDied then ignores the handle.
        c->hasLink = owner != nullptr;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (detail::TweenCore* c = Core()) c->autoKill = autoKill;
    return *this;
}

// Replaces the callback set before, as the other callback setters do. An empty function turns it
// off, because Advance tests onStart before calling it.
Tween& Tween::OnStart(std::function<void()> callback) {
    if (detail::TweenCore* c = Core()) c->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (detail::TweenCore* c = Core()) c->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (detail::TweenCore* c = Core()) c->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (detail::TweenCore* c = Core()) c->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (detail::TweenCore* c = Core()) c->onKill = std::move(callback);
    return *this;
}

// ---- Control -----------------------------------------------------------------

void Tween::Play() {
    // A nested tween follows the playhead of its sequence, so its flag is left alone here and in
    // Pause. A complete tween has nothing left to play and stays as it is.
    if (detail::TweenCore* c = Core(); c && !c->parent && !c->complete) c->playing = true;
}

void Tween::Pause() {
    if (detail::TweenCore* c = Core(); c && !c->parent) c->playing = false;
}

void Tween::TogglePause() {
    // A complete tween counts as not playing and takes the Play branch, which leaves it unchanged.
    if (IsPlaying()) {
        Pause();
    } else {
        Play();
    }
}

void Tween::Restart(bool includeDelay) {
    // Current() needs no null test, because Core() returns a core only when a module exists. Goto,
    // Complete and Kill rely on the same.
    if (detail::TweenCore* c = Core()) TweenModule::Current()->RestartCore(*c, includeDelay);
}

void Tween::Goto(float seconds, bool andPlay) {
    if (detail::TweenCore* c = Core()) TweenModule::Current()->GotoCore(*c, seconds, andPlay);
}

void Tween::Complete() {
    if (detail::TweenCore* c = Core()) TweenModule::Current()->CompleteCore(*c);
}

void Tween::Kill(bool complete) {
    detail::TweenCore* c = Core();
    // A sequence keeps plain pointers to its children, so a child cannot be killed on its own
    // through its handle.
    if (!c || c->parent) return;
    TweenModule* module = TweenModule::Current();
    // Completing may already end the tween and free its slot for a new one. Comparing the serial
    // afterwards makes sure the kill hits the tween that was meant.
    const uint32_t serial = c->serial;
    if (complete) module->CompleteCore(*c);
    if (c->alive && c->serial == serial) module->KillCore(*c, true);
}

// ---- Many tweens at once -------------------------------------------------------

template <class Match, class Action>
int TweenModule::ForEachTopLevel(Match match, Action action) {
    // Walks by index because an action may add tweens and make m_active reallocate. This relies on
    // m_active not shrinking during the walk. The result counts matches, so tweens removed here
    // for a lost owner are not in it.
    int count = 0;
    // Tweens created by the actions are left alone.
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i) {
        Core& c = *m_active[i];
        // Skips tweens killed earlier in the walk, and children, which are handled through their
        // sequence.
        if (!c.alive || c.parent) continue;
        if (detail::OwnerDied(c)) {
            KillCore(c, false);
            continue;
        }
        if (!match(c)) continue;
        ++count;
        action(c);
    }
    return count;
}

// A sequence counts as one tween however many children it has.
int Tween::KillAll(bool complete) {
    TweenModule* m = TweenModule::Current();
    if (!m) return 0;
    return m->ForEachTopLevel([](const detail::TweenCore&) { return true; },
                              [m, complete](detail::TweenCore& c) {
                                  if (complete) m->CompleteCore(c);
                                  m->KillCore(c, true);
                              });
}

int Tween::KillById(std::string_view id, bool complete) {
    TweenModule* m = TweenModule::Current();
    if (!m) return 0;
    return m->ForEachTopLevel([id](const detail::TweenCore& c) { return c.id == id; },
                              [m, complete](detail::TweenCore& c) {
                                  if (complete) m->CompleteCore(c);
                                  m->KillCore(c, true);
                              });
}

int Tween::KillByTarget(const void* target, bool complete) {
    TweenModule* m = TweenModule::Current();
    // Null is what a core without a target holds, so letting it through would match all of those.
    // The other target calls refuse it for the same reason.
    if (!m || !target) return 0;
    return m->ForEachTopLevel([target](const detail::TweenCore& c) { return c.target == target; },
                              [m, complete](detail::TweenCore& c) {
                                  if (complete) m->CompleteCore(c);
                                  m->KillCore(c, true);
                              });
}

int Tween::CompleteById(std::string_view id) {
    TweenModule* m = TweenModule::Current();
    if (!m) return 0;
    // An infinite tween has no end to jump to, so it is neither completed nor counted.
    return m->ForEachTopLevel(
        [id](const detail::TweenCore& c) { return c.id == id && !c.infinite(); },
        [m](detail::TweenCore& c) { m->CompleteCore(c); });
}

int Tween::CompleteByTarget(const void* target) {
    TweenModule* m = TweenModule::Current();
    if (!m || !target) return 0;
    return m->ForEachTopLevel(
        [target](const detail::TweenCore& c) { return c.target == target && !c.infinite(); },
        [m](detail::TweenCore& c) { m->CompleteCore(c); });
}

int Tween::PauseById(std::string_view id) {
    TweenModule* m = TweenModule::Current();
    if (!m) return 0;
    // Only the flag changes and no callback runs; tweens that were already paused are counted too.
    return m->ForEachTopLevel([id](const detail::TweenCore& c) { return c.id == id; },
                              [](detail::TweenCore& c) { c.playing = false; });
}

int Tween::PauseByTarget(const void* target) {
    TweenModule* m = TweenModule::Current();
    if (!m || !target) return 0;
    return m->ForEachTopLevel([target](const detail::TweenCore& c) { return c.target == target; },
                              [](detail::TweenCore& c) { c.playing = false; });
}

int Tween::PlayById(std::string_view id) {
    TweenModule* m = TweenModule::Current();
    if (!m) return 0;
    // Complete tweens are left out, as in Play: with three tweens of this id, one of them
    // complete, two resume and the result is 2.
    return m->ForEachTopLevel(
        [id](const detail::TweenCore& c) { return c.id == id && !c.complete; },
        [](detail::TweenCore& c) { c.playing = true; });
}

int Tween::PlayByTarget(const void* target) {
    TweenModule* m = TweenModule::Current();
    if (!m || !target) return 0;
    return m->ForEachTopLevel(
        [target](const detail::TweenCore& c) { return c.target == target && !c.complete; },
        [](detail::TweenCore& c) { c.playing = true; });
}

bool Tween::IsTweening(const void* target) {
    TweenModule* m = TweenModule::Current();
    if (!m || !target) return false;
    // Counts with an action that does nothing. A tween waiting in its delay counts, a paused one
    // does not. Children are not looked at, so a target animated only inside a sequence gives
    // false unless the sequence itself has that target.
    return m->ForEachTopLevel(
               [target](const detail::TweenCore& c) {
                   return c.target == target && c.playing && !c.complete;
               },
               [](detail::TweenCore&) {}) > 0;
}

}  // namespace eng
