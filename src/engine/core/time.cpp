/*
 * Holds one process-wide set of clock values and answers time queries from it. Running clocks are
 * stored as doubles and narrowed to float only on return, and inside a fixed step some getters
 * switch to the fixed values. The setters refuse bad input with a logged error and keep the old
 * value.
 */
#include "engine/core/time.h"

#include "engine/core/log.h"

namespace eng {
namespace detail {
TimeState& TimeData() {
    static TimeState state;
    return state;
}
}  // namespace detail

using detail::TimeData;

float Time::deltaTime() { return TimeData().inFixedStep ? TimeData().fixedDeltaTime : TimeData().deltaTime; }
float Time::unscaledDeltaTime() { return TimeData().unscaledDeltaTime; }
// Inside a fixed step this is the fixed clock, while timeAsDouble() still reads the frame clock,
// so the two can differ there.
float Time::time() { return static_cast<float>(TimeData().inFixedStep ? TimeData().fixedTime : TimeData().time); }
float Time::unscaledTime() { return static_cast<float>(TimeData().unscaledTime); }
double Time::timeAsDouble() { return TimeData().time; }
double Time::unscaledTimeAsDouble() { return TimeData().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(TimeData().realtime); }
float Time::fixedDeltaTime() { return TimeData().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // The negated test also catches NaN, for which `seconds <= 0` would be false.
    if (!(seconds > 0.f)) {
        LogError(Str("Time::SetFixedDeltaTime ignored a non-positive step: ", seconds));
        return;
    }
    TimeData().fixedDeltaTime = seconds;
}
float Time::timeScale() { return TimeData().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.f)) {
        LogError(Str("Time::SetTimeScale ignored a negative or NaN scale: ", scale));
        return;
    }
    TimeData().timeScale = scale;
}
int64_t Time::frameCount() { return TimeData().frameCount; }
int64_t Time::gameFrameCount() { return TimeData().gameFrameCount; }
bool Time::inFixedTimeStep() { return TimeData().inFixedStep; }
int Time::maxStepsPerFrame() { return TimeData().maxStepsPerFrame; }
void Time::ResetFixedStepPhase() { TimeData().accumulator = 0.0; }

}  // namespace eng
