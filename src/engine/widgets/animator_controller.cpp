/*
 * Fills and searches the lists that define an animator. The Add methods append and return the
 * controller, so a definition can be written as one chain. Lookups scan in insertion order and
 * return pointers into the vectors, which a later Add can invalidate, so finish building before an
 * animator runs on the controller.
 */
#include "engine/widgets/animator_controller.h"

#include "engine/core/log.h"

namespace eng {

AnimatorController& AnimatorController::AddTrigger(std::string parameter) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Trigger, false});
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string parameter, bool defaultValue) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Bool, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string state, AnimationClipRef clip, float speed) {
    states.push_back({std::move(state), std::move(clip), speed});
    return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions, bool hasExitTime,
                                                      float exitTime) {
    // With neither, ConditionsHold would be true at once and the source state would be left as
    // soon as it was entered.
    ENG_ASSERT(hasExitTime || !conditions.empty(),
               "A transition without exit time needs a condition; add one or use AddExitTransition");
    // Self-transition starts off; to let an any-state transition restart its target, set
    // canTransitionToSelf on the stored entry.
    transitions.push_back({std::move(from), std::move(to), std::move(conditions), hasExitTime, exitTime, false});
    return *this;
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to, float exitTime) {
    transitions.push_back({std::move(from), std::move(to), {}, true, exitTime, false});
    return *this;
}

// With duplicate names the first added wins.
const AnimatorState* AnimatorController::FindState(const std::string& state) const {
    for (const AnimatorState& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameter) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

const std::string& AnimatorController::DefaultStateName() const {
    static const std::string kNone;
    // Not checked against the state list: for an unknown name FindState returns null and
    // EnsureState leaves the animator without a state.
    if (!defaultState.empty()) return defaultState;
    return states.empty() ? kNone : states.front().name;
}

}  // namespace eng
