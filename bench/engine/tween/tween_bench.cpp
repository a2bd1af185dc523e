// Cost of running tweens: 1 000 transforms moving back and forth (yoyo,
// OutQuad) through the tween module, against a hand-written loop doing the
// same arithmetic and the same SetLocalPosition calls (the floor). Reported
// as time per update and the ratio module / hand-written loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tweening.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kDt = 1.f / 60.f;
constexpr float kDuration = 0.7f;

// Yoyo by arithmetic: whole durations elapsed give the loop number, and odd loops run backwards.
// At 0.9 s of 0.7 s loops, loop is 1 and x is 0.286, flipped to 0.714, which OutQuad eases to
// about 0.918 of the way.
struct HandMover {
    eng::Transform* transform;
    eng::Vec3 from, to;
    double elapsed = 0.0;
    void Update(double dt) {
        elapsed += dt;
        const auto loop = static_cast<int64_t>(elapsed / kDuration);
        float x = static_cast<float>((elapsed - static_cast<double>(loop) * kDuration) / kDuration);
        if (loop & 1) x = 1.f - x;
        const float e = eng::EaseFunction(eng::Ease::OutQuad, x);
        transform->SetLocalPosition(from + (to - from) * e);
    }
};

// The engine must exist before this is called, and the returned pointers do not own the objects.
std::vector<eng::Transform*> MakeObjects() {
    std::vector<eng::Transform*> out;
    for (int i = 0; i < kObjects; ++i) out.push_back(eng::GameObject::Create("o")->transform());
    return out;
}

void StartTweens(const std::vector<eng::Transform*>& objects) {
    // Endless loops keep all the tweens running however many updates the benchmark makes, so the
    // load stays constant.
    for (eng::Transform* t : objects)
        eng::Tween::LocalMove(t, eng::Vec3(1.f, 2.f, 0.f), kDuration)
            .SetLoops(-1, eng::LoopType::Yoyo);
}

void BM_HandWrittenMoves(benchmark::State& state) {
    eng::Engine engine;
    std::vector<HandMover> movers;
    for (eng::Transform* t : MakeObjects())
        movers.push_back({t, eng::Vec3(0.f), eng::Vec3(1.f, 2.f, 0.f)});
    for (auto _ : state) {
        for (HandMover& m : movers) m.Update(kDt);
        // Makes the compiler treat the written positions as observed, so the moves are not
        // optimised away.
        benchmark::ClobberMemory();
    }
}

void BM_TweenModuleUpdate(benchmark::State& state) {
    eng::Engine engine;
    eng::TweenModule tweens;
    StartTweens(MakeObjects());
    engine.Tick(kDt);  // sets the frame time the module reads
    // One untimed update keeps work done only on a tween's first update out of the measurement.
    tweens.UpdateTweens();
    // No Tick happens inside the loop, so each update sees the same frame time and the rest of the
    // engine's frame is not measured.
    for (auto _ : state) {
        tweens.UpdateTweens();
        benchmark::ClobberMemory();
    }
}

// Both in one process; the ratio is the figure to watch.
void BM_TweensVersusHandWritten(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    eng::Engine engine;
    eng::TweenModule tweens;
    StartTweens(MakeObjects());
    std::vector<HandMover> movers;
    // A second set of 1000 objects, so the tweens and the hand-written movers never write to the
    // same transform.
    for (eng::Transform* t : MakeObjects())
        movers.push_back({t, eng::Vec3(0.f), eng::Vec3(1.f, 2.f, 0.f)});
    engine.Tick(kDt);
    constexpr int kUpdates = 2000;
    double tweenSeconds = 0, handSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int f = 0; f < kUpdates; ++f) tweens.UpdateTweens();
        const auto t1 = Clock::now();
        for (int f = 0; f < kUpdates; ++f) {
            for (HandMover& m : movers) m.Update(kDt);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        tweenSeconds += std::chrono::duration<double>(t1 - t0).count();
        handSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Total updates per side: 3 iterations of 2000 make 6000. Each resulting figure is the cost of
    // moving all 1000 objects once.
    const double n = static_cast<double>(state.iterations()) * kUpdates;
    state.counters["tween_us_per_update"] = tweenSeconds / n * 1e6;
    state.counters["hand_us_per_update"] = handSeconds / n * 1e6;
    state.counters["ratio_tweens_over_hand"] = tweenSeconds / handSeconds;
}

BENCHMARK(BM_HandWrittenMoves);
BENCHMARK(BM_TweenModuleUpdate);
BENCHMARK(BM_TweensVersusHandWritten)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
