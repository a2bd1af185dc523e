#pragma once
// The shared definition of an animator: parameters (triggers and bools),
// states with clips, and transitions between them. Plain data with builder
// helpers; many animators can share one controller.
// A transition fires when all its conditions hold and, with hasExitTime, the
// source state's normalised time (1 = one clip length; loops count on) has
// reached exitTime. A transition without exit time needs a condition.
// Transitions from kAnyState are checked first, then the current state's, in
// the order they were added; the first that fires wins. Triggers used by the
// firing transition are consumed.

#include <string>
#include <vector>

#include "engine/widgets/animation_clip.h"

namespace eng {

enum class AnimatorParameterType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot };  ///< If: trigger set or bool true; IfNot: bool false
    std::string parameter;
    Mode mode = Mode::If;
};

struct AnimatorTransition {
    std::string from;  ///< source state, or kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;               ///< normalised time of the source state
    bool canTransitionToSelf = false;   ///< any-state transitions only: may restart the current state
};

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;  ///< null: a state that animates nothing (its time still runs, length 1 s)
    float speed = 1.f;
};

struct AnimatorController {
    static constexpr const char* kAnyState = "Any State";

    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  ///< empty = the first state

    AnimatorController& AddTrigger(std::string parameter);
    AnimatorController& AddBool(std::string parameter, bool defaultValue = false);
    AnimatorController& AddState(std::string state, AnimationClipRef clip = nullptr, float speed = 1.f);
    /// A transition on conditions; pass hasExitTime to wait for exitTime too.
    AnimatorController& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                                      bool hasExitTime = false, float exitTime = 1.f);
    /// Leaves `from` for `to` once `from` has played to exitTime.
    AnimatorController& AddExitTransition(std::string from, std::string to, float exitTime = 1.f);

    const AnimatorState* FindState(const std::string& state) const;
    const AnimatorParameter* FindParameter(const std::string& parameter) const;
    const std::string& DefaultStateName() const;
};

}  // namespace eng
