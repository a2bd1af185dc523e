#pragma once
// Frames of play measured against the bare physics of the same world: rounds
// of 60 game frames, each followed by 90 bare b2World::Step calls, so both
// halves see the same machine minute (a busier minute slows both) and the
// world as play leaves it. Used by the level and race benchmarks.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>

#include "engine/core/time.h"

namespace bench {

struct PairedTimes {
    double frameNs = 0.0;  ///< mean wall time of one game frame
    double stepNs = 0.0;   ///< mean wall time of one bare step
    long long frames = 0;
};

/// Runs the benchmark's rounds. `frame()` plays one timed frame; `over()`
/// asks whether the run must start again, which `restart()` does untimed;
/// `world()` is the b2World of the running play.
template <class Frame, class Over, class Restart, class World>
PairedTimes PlayAgainstBareSteps(benchmark::State& state, Frame frame, Over over, Restart restart,
                                 World world) {
    using Clock = std::chrono::steady_clock;
    const float dt = eng::Time::fixedDeltaTime();
    long long frames = 0, steps = 0;
    double frameNs = 0.0, stepNs = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            const auto t0 = Clock::now();
            frame();
            frameNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            ++frames;
            if (over()) {
                state.PauseTiming();
                restart();
                state.ResumeTiming();
            }
        }
        b2World* bare = world();
        const auto t0 = Clock::now();
        for (int i = 0; i < 90; ++i) bare->Step(dt, 8, 3);
        stepNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        steps += 90;
    }
    PairedTimes times;
    times.frameNs = frameNs / static_cast<double>(std::max(frames, 1LL));
    times.stepNs = stepNs / static_cast<double>(std::max(steps, 1LL));
    times.frames = frames;
    state.counters["frame_us"] = times.frameNs / 1e3;
    state.counters["step_us"] = times.stepNs / 1e3;
    return times;
}

}  // namespace bench
