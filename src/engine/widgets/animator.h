#pragma once
// Plays an AnimatorController on a UI object: named triggers and bools drive
// transitions between states; the current state's clip is sampled onto the
// object (and children named by track paths) every step, and its animation
// events call the handlers the game registered by name ("OnCloseAE").
// One step (StepAll, phase 5 of the frame, after Update and sequences):
//   1. transitions that hold now (a trigger set this frame starts its state
//      in this same step); entering a state fires its events at time 0;
//   2. the state time advances by dt × speed × state speed and the events in
//      (previous, new] fire in time order (non-looping clips stop at their end,
//      so an event at the end fires exactly once);
//   3. the state's clip is sampled at its new time and written;
//   4. transitions whose exit time was reached in this step; a state entered
//      here is written at its time 0 (and its time-0 events fire).
// Disabling the animator (or its object) resets it: the next step starts the
// default state again and parameters return to their defaults, unless
// keepStateOnDisable. Parameters set while the animator is inactive are kept
// for its first step.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/widgets/animator_controller.h"

namespace eng {

class Animator final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;
    enum class UpdateMode { Normal, UnscaledTime };

    UpdateMode updateMode = UpdateMode::Normal;  ///< Normal follows the time scale
    float speed = 1.f;                           ///< multiplies every state's speed
    bool keepStateOnDisable = false;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }

    /// Unknown names log one warning and change nothing.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(const std::string& name) const;

    /// Jumps to a state at once (at a normalised time); an unknown state logs
    /// one warning. Events from the start of the state fire in the next step.
    void Play(const std::string& state, float normalizedTime = 0.f);
    /// The current state; before the first step the default state.
    const std::string& currentStateName() const;
    bool IsInState(const std::string& state) const { return currentStateName() == state; }
    /// Time in the current state in clip lengths (1 = played once).
    float normalizedTime() const;
    float stateTime() const { return m_time; }  ///< s into the current state

    /// Calls `handler` for every animation event named `functionName`.
    Connection AddEventHandler(const std::string& functionName, std::function<void()> handler);
    /// Raised after a state is entered, with its name.
    Event<const std::string&> onStateEntered;

    /// Advances this animator by dt seconds (StepAll does it each frame).
    void Step(float dt);
    /// Steps every active animator: Normal ones by scaledDt, UnscaledTime ones by unscaledDt.
    static void StepAll(float scaledDt, float unscaledDt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ResetToDefaults();
    bool EnsureState();
    void Enter(const AnimatorState* state, float normalizedTime, bool fireStartEvents);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Advance(float delta);
    void FireEventsIn(float from, float to, bool includeFrom);
    void FireEvent(const std::string& functionName);
    void ApplyPose();
    float Duration() const;
    /// Still alive, active and in the same state as when `generation` was read.
    static bool Alive(const Handle<Animator>& self, uint64_t generation);

    std::shared_ptr<const AnimatorController> m_controller;
    const AnimatorState* m_state = nullptr;
    float m_time = 0.f;
    uint64_t m_generation = 0;  // bumps on every state change
    bool m_pendingStartEvents = false;
    std::unordered_map<std::string, bool> m_values;  // triggers and bools
    std::unordered_map<std::string, std::unique_ptr<Event<>>> m_handlers;
};

}  // namespace eng
