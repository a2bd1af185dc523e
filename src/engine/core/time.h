#pragma once
// Frame time of the running engine. Scaled time = real time (capped at 1/3 s
// per frame) × time scale; unscaled time ignores the scale. Inside physics
// steps deltaTime() is the fixed step. All values in seconds.

#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime();          ///< scaled frame time (the fixed step inside FixedUpdate)
    static float unscaledDeltaTime();  ///< real frame time, capped
    static float time();               ///< scaled seconds since start
    static float unscaledTime();       ///< unscaled seconds since start
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();  ///< wall (or virtual) seconds since start, uncapped
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    /// Frames in which game time went on (scaled frame time above 0): a
    /// frame at time scale 0, as under a pause, is not one of them.
    static int64_t gameFrameCount();
    static bool inFixedTimeStep();
    static int maxStepsPerFrame();
    /// Drops the part of a fixed step carried over from earlier frames, so the
    /// steps from now on fall on the same frames whatever ran before (a level
    /// run begun after it steps as in a fresh program).
    static void ResetFixedStepPhase();
};

namespace detail {
struct TimeState {
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    float fixedDeltaTime = 1.f / 90.f;
    float timeScale = 1.f;
    int64_t frameCount = 0;
    int64_t gameFrameCount = 0;
    bool inFixedStep = false;
    int maxStepsPerFrame = 8;
    double accumulator = 0.0;
};
TimeState& TimeData();
}  // namespace detail

}  // namespace eng
