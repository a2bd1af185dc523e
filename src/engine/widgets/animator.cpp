/*
 * Runs a state machine for each animator and writes the current state's clip onto its objects.
 * StepAll walks the animators that OnEnable registered and calls Step, which makes sure a state
 * exists, tries transitions, advances time while firing events, writes the pose and tries
 * transitions again. Event handlers and property writes can change the state, disable the animator
 * or destroy it in the middle of a step. The loops therefore hold a Handle to this and a copy of
 * m_generation, and stop once Alive fails. m_state points into the controller's state list, so it
 * must not outlive that controller.
 */
#include "engine/widgets/animator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Bounds the chain of states entered by one TryTransitions call. Two states whose bool conditions
// both hold could otherwise send the animator back and forth forever.
constexpr int kMaxTransitionsPerStep = 8;
// Bounds the clip cycles whose events fire in one Advance. A looping 0.01 s clip stepped by 1 s
// from time 0 covers 100 cycles, and the first 64 fire events; m_time still moves the full second.
constexpr int kMaxLoopsPerStep = 64;

std::vector<Handle<Animator>>& Registry() {
    static std::vector<Handle<Animator>> animators;
    return animators;
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    // Needed for more than the parameters: m_state would otherwise still point into the previous
    // controller's states. Registered event handlers are kept.
    ResetToDefaults();
}

// Leaves the animator without a state, so the next Step enters the default one through
// EnsureState. Triggers start unset whatever their defaultBool says.
void Animator::ResetToDefaults() {
    m_values.clear();
    if (m_controller)
        for (const AnimatorParameter& p : m_controller->parameters)
            m_values[p.name] = p.type == AnimatorParameterType::Bool ? p.defaultBool : false;
    m_state = nullptr;
    m_time = 0.f;
    m_pendingStartEvents = false;
    // Makes Alive fail for loops still on the stack, so a handler that resets the animator also
    // ends the event or pose loop that called it.
    ++m_generation;
}

void Animator::OnEnable() {
    auto& list = Registry();
    std::erase_if(list, [](const Handle<Animator>& h) { return !h; });
    // An animator listed twice would be stepped twice per frame.
    if (std::find(list.begin(), list.end(), Handle<Animator>(this)) == list.end()) list.emplace_back(this);
}

void Animator::OnDisable() {
    std::erase_if(Registry(), [this](const Handle<Animator>& h) { return !h || h.get() == this; });
    // When the state is kept, m_generation does not change; Alive still stops running loops
    // because it also tests isActiveAndEnabled.
    if (!keepStateOnDisable) ResetToDefaults();
}

void Animator::OnDestroy() { std::erase_if(Registry(), [this](const Handle<Animator>& h) { return !h || h.get() == this; }); }

void Animator::StepAll(float scaledDt, float unscaledDt) {
    // A copy, because a step can enable, disable or destroy animators and so edit the registry. An
    // animator enabled during this loop gets its first step in the next call.
    const std::vector<Handle<Animator>> list = Registry();
    for (const Handle<Animator>& h : list) {
        Animator* a = h.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Step(a->updateMode == UpdateMode::UnscaledTime ? unscaledDt : scaledDt);
    }
}

static const AnimatorParameter* Lookup(const AnimatorController* c, const std::string& name, const GameObject* go) {
    if (!c) return nullptr;
    const AnimatorParameter* p = c->FindParameter(name);
    if (!p)
        LogOnce(LogLevel::Warning, "Animator on '" + (go ? go->name : std::string()) + "': controller '" + c->name +
                                       "' has no parameter '" + name + "'");
    return p;
}

void Animator::SetTrigger(const std::string& name) {
    if (!m_controller) {
        // With no controller there are no declared names or types to check against, so the value
        // is stored as given; SetController clears it later.
        m_values[name] = true;
        return;
    }
    if (const AnimatorParameter* p = Lookup(m_controller.get(), name, gameObject()))
        if (p->type == AnimatorParameterType::Trigger) m_values[name] = true;
}

void Animator::ResetTrigger(const std::string& name) {
    auto it = m_values.find(name);
    if (it != m_values.end()) it->second = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (!m_controller) {
        m_values[name] = value;
        return;
    }
    if (const AnimatorParameter* p = Lookup(m_controller.get(), name, gameObject()))
        if (p->type == AnimatorParameterType::Bool) m_values[name] = value;
}

// A name with no stored value reads as false without a warning, so an IfNot condition on it holds.
bool Animator::GetBool(const std::string& name) const {
    auto it = m_values.find(name);
    return it != m_values.end() && it->second;
}

bool Animator::IsTriggerSet(const std::string& name) const { return GetBool(name); }

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = m_controller ? m_controller->FindState(state) : nullptr;
    if (!s) {
        LogOnce(LogLevel::Warning, "Animator on '" + (gameObject() ? gameObject()->name : std::string()) +
                                       "': Play of unknown state '" + state + "'");
        return;
    }
    Enter(s, normalizedTime, false);
    // Set after Enter, which clears the flag. A start later in the clip leaves it false, so events
    // at time 0 are skipped.
    m_pendingStartEvents = m_time <= 0.f;
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    if (m_state) return m_state->name;
    return m_controller ? m_controller->DefaultStateName() : kNone;
}

float Animator::Duration() const {
    // A state without a clip counts as 1 s long, so an exit time of 0.5 is reached after 0.5 s of
    // state time.
    if (!m_state) return 1.f;
    return m_state->clip ? std::max(0.f, m_state->clip->Duration()) : 1.f;
}

float Animator::normalizedTime() const {
    const float d = Duration();
    // A clip of zero length counts as played once, so an exit time of 1 holds at once.
    return d > 0.f ? m_time / d : 1.f;
}

Connection Animator::AddEventHandler(const std::string& functionName, std::function<void()> handler) {
    auto& slot = m_handlers[functionName];
    if (!slot) slot = std::make_unique<Event<>>();
    return slot->Add(std::move(handler));
}

// Static and given a Handle because the animator may already be destroyed; the handle is tested
// before any member is read.
bool Animator::Alive(const Handle<Animator>& self, uint64_t generation) {
    const Animator* a = self.get();
    return a != nullptr && a->m_generation == generation && a->isActiveAndEnabled();
}

bool Animator::EnsureState() {
    if (m_state) return true;
    if (!m_controller) return false;
    const AnimatorState* s = m_controller->FindState(m_controller->DefaultStateName());
    if (!s) return false;
    Enter(s, 0.f, false);
    m_pendingStartEvents = true;
    return true;
}

void Animator::Enter(const AnimatorState* state, float normalizedTime, bool fireStartEvents) {
    m_state = state;
    // Duration reads m_state, so the state must be assigned first. A normalised time of 0.5 in a 2
    // s clip gives 1 s; negative input starts at 0.
    m_time = std::max(0.f, normalizedTime) * Duration();
    m_pendingStartEvents = false;
    const uint64_t generation = ++m_generation;
    Handle<Animator> self(this);
    // A copy, since a handler may replace the controller and free the state that owns the name.
    const std::string name = state->name;
    onStateEntered.Raise(name);
    if (!Alive(self, generation)) return;
    if (fireStartEvents && m_time <= 0.f) FireEventsIn(0.f, 0.f, true);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const bool value = GetBool(c.parameter);
        if ((c.mode == AnimatorCondition::Mode::If) != value) return false;
    }
    // m_time is not wrapped by loops, so an exit time of 2.5 is reached halfway through the third
    // cycle. For an any-state transition this is the time of the current state.
    return !t.hasExitTime || normalizedTime() >= t.exitTime;
}

// Each pass enters at most one state and then searches again from there. The result tells Step
// whether a new state's pose must be written.
bool Animator::TryTransitions() {
    Handle<Animator> self(this);
    const std::shared_ptr<const AnimatorController> controller = m_controller;
    bool any = false;
    for (int pass = 0; pass < kMaxTransitionsPerStep && controller && m_state; ++pass) {
        const AnimatorTransition* chosen = nullptr;
        for (const AnimatorTransition& t : controller->transitions) {
            if (t.from != AnimatorController::kAnyState) continue;
            // Without the name test, an any-state transition on a bool would re-enter its own
            // target on every pass while the bool stays true.
            if ((t.to != m_state->name || t.canTransitionToSelf) && ConditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen)
            for (const AnimatorTransition& t : controller->transitions)
                if (t.from == m_state->name && ConditionsHold(t)) {
                    chosen = &t;
                    break;
                }
        if (!chosen) break;
        // Consumed before Enter, so a trigger set again by an entry handler survives. One trigger
        // used by both A to B and B to C therefore moves only to B in this chain.
        for (const AnimatorCondition& c : chosen->conditions) {
            const AnimatorParameter* p = controller->FindParameter(c.parameter);
            if (p && p->type == AnimatorParameterType::Trigger) m_values[c.parameter] = false;
        }
        const AnimatorState* target = controller->FindState(chosen->to);
        if (!target) {
            LogOnce(LogLevel::Warning, "Animator controller '" + controller->name + "': transition to unknown state '" +
                                           chosen->to + "'");
            break;
        }
        any = true;
        Enter(target, 0.f, true);
        if (!self.get() || !isActiveAndEnabled()) break;
    }
    return any;
}

void Animator::FireEvent(const std::string& functionName) {
    auto it = m_handlers.find(functionName);
    if (it == m_handlers.end() || !it->second || it->second->empty()) {
        LogOnce(LogLevel::Warning, "Animator on '" + gameObject()->name + "': animation event '" + functionName +
                                       "' has no handler");
        return;
    }
    it->second->Raise();
}

// Covers (from, to], or [from, to] with includeFrom, so adjoining steps do not fire a shared
// boundary twice.
void Animator::FireEventsIn(float from, float to, bool includeFrom) {
    if (!m_state || !m_state->clip) return;
    const AnimationClipRef clip = m_state->clip;  // keeps the clip alive through the handlers
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& e : clip->events)
        if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) due.push_back(&e);
    // Events may be stored in any order; those with equal times keep their order in the clip.
    std::stable_sort(due.begin(), due.end(), [](const AnimationEvent* a, const AnimationEvent* b) { return a->time < b->time; });
    Handle<Animator> self(this);
    const uint64_t generation = m_generation;
    for (const AnimationEvent* e : due) {
        const std::string name = e->functionName;
        FireEvent(name);
        // A handler that changes the state cancels the remaining events of the old one.
        if (!Alive(self, generation)) return;
    }
}

void Animator::Advance(float delta) {
    // Written as a negation so that NaN is rejected too. A zero or negative rate leaves the time
    // standing.
    if (!m_state || !(delta > 0.f)) return;
    const float duration = Duration();
    const float prev = m_time;
    m_time = prev + delta;
    const AnimationClipRef clip = m_state->clip;
    if (!clip || clip->events.empty() || duration <= 0.f) return;
    if (!clip->loop) {
        // With a 1 s clip, going from 0.9 to 1.2 fires (0.9, 1]. In the next step both bounds
        // clamp to 1 and nothing fires.
        const float a = std::min(prev, duration), b = std::min(m_time, duration);
        if (b > a) FireEventsIn(a, b, false);
        return;
    }
    Handle<Animator> self(this);
    const uint64_t generation = m_generation;
    const float end = m_time;
    // With a 1 s clip, going from 2.8 to 3.3 gives cycleStart 2 and from 0.8: the first pass fires
    // (0.8, 1], the second [0, 0.3].
    float cycleStart = std::floor(prev / duration) * duration;
    float from = prev - cycleStart;
    bool includeFrom = false;
    for (int loops = 0; loops < kMaxLoopsPerStep; ++loops) {
        const float to = end - cycleStart;
        if (to <= duration) {
            FireEventsIn(from, to, includeFrom);
            return;
        }
        FireEventsIn(from, duration, includeFrom);
        if (!Alive(self, generation)) return;
        cycleStart += duration;
        from = 0.f;
        includeFrom = true;
    }
}

void Animator::ApplyPose() {
    if (!m_state || !m_state->clip) return;
    const AnimationClipRef clip = m_state->clip;
    const float duration = Duration();
    float t = m_time;
    // At 2.5 s a 1 s clip is sampled at 0.5 when it loops, and otherwise held at its last frame.
    if (duration > 0.f) t = clip->loop ? std::fmod(m_time, duration) : std::min(m_time, duration);
    Handle<Animator> self(this);
    const uint64_t generation = m_generation;
    for (const AnimationTrack& track : clip->tracks) {
        GameObject* target = gameObject();
        if (!track.path.empty()) {
            Transform* child = transform()->Find(track.path);
            if (!child) {
                LogOnce(LogLevel::Warning, "Animator on '" + gameObject()->name + "': clip '" + clip->name +
                                               "' animates missing child '" + track.path + "'");
                continue;
            }
            target = child->gameObject();
        }
        ApplyAnimatedProperty(*target, track.property, track.Evaluate(t));
        // An Active track can switch off the animator's own object, which ends this pose.
        if (!Alive(self, generation)) return;
    }
}

void Animator::Step(float dt) {
    if (!m_controller || !isActiveAndEnabled()) return;
    const std::shared_ptr<const AnimatorController> keep = m_controller;
    Handle<Animator> self(this);
    if (!EnsureState()) return;
    if (m_pendingStartEvents) {
        // Cleared before firing, so a handler that calls Play can request start events for the
        // next step.
        m_pendingStartEvents = false;
        const uint64_t generation = m_generation;
        FireEventsIn(m_time, m_time, true);
        if (!Alive(self, generation)) return;
    }
    TryTransitions();
    if (!self.get() || !isActiveAndEnabled() || !m_state) return;
    // Read after the transitions, so a state entered in this step advances at its own speed.
    const float rate = speed * m_state->speed;
    {
        const uint64_t generation = m_generation;
        Advance(dt * rate);
        if (!Alive(self, generation)) return;
        // The state's pose at its new time, so a clip that ends in this step
        // shows its last frame before an exit transition leaves it.
        ApplyPose();
        if (!Alive(self, generation)) return;
    }
    if (TryTransitions() && self.get() && isActiveAndEnabled()) ApplyPose();
}

}  // namespace eng
