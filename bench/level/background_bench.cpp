// Cost of an environment's background in steady play, headless: the
// parallax layers following a moving camera, the clouds, flocks and
// drifting flakes on their loops. Rounds of frames with the background
// alternate with rounds of the same engine with the background switched
// off (the baseline, run in the same process); reported: the background's
// share of a frame in microseconds, the ratio of the two frame times, and
// heap allocations per frame once the tween pool is warm.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "../allocation_counter.h"
#include "engine/core/core.h"
#include "engine/tween/tweening.h"
#include "level/environment_looks.h"
#include "level/internal/backdrop_models.h"
#include "terrain/parallax_element.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;

bool Started() {
    return true;
}

void BM_BackgroundFrame(benchmark::State& state) {
    const auto type = static_cast<game::EnviroType>(state.range(0));
    const game::LooksLoadResult looks =
        game::ReadEnvironmentLooks(std::string(CRESTLINE_DATA_DIR) + "/environment_looks.json");
    if (!looks.ok) {
        state.SkipWithError(looks.error.c_str());
        return;
    }
    eng::Engine engine;
    eng::TweenModule tweens;
    engine.AddModule(&tweens);
    game::ParallaxElement::SetStartQuery(&Started);
    eng::GameObject* camera = eng::GameObject::Create("Main Camera");
    // Built asleep and then woken, as a template instance is.
    eng::GameObject* background = eng::GameObject::Create("Background", camera->transform());
    background->SetActive(false);
    game::internal::BuildBackground(*background, looks.looks.looks.at(type), "Bench", 7u);
    background->SetActive(true);
    // The camera drives right at 12 units per second over gentle hills.
    float x = 0.f;
    auto frame = [&] {
        x += 12.f * kFrame;
        camera->transform()->SetPosition({x, 3.f * std::sin(x * 0.05f), -15.f});
        engine.Tick(kFrame);
    };
    for (int i = 0; i < 240; ++i) frame();  // set up and warm the tween pool

    double withNs = 0.0, withoutNs = 0.0;
    long long frames = 0, allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        background->SetActive(true);
        for (int i = 0; i < 60; ++i) {
            const long long before = bench::AllocationCount();
            const auto t0 = Clock::now();
            frame();
            withNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            const long long made = bench::AllocationCount() - before;
            allocations += made;
            allocatingFrames += made > 0 ? 1 : 0;
            ++frames;
        }
        state.PauseTiming();
        background->SetActive(false);
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) {
            const auto t0 = Clock::now();
            frame();
            withoutNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        }
    }
    const double n = static_cast<double>(std::max(frames, 1LL));
    state.counters["background_us"] = (withNs - withoutNs) / n / 1e3;
    state.counters["frame_ratio"] = withNs / std::max(withoutNs, 1.0);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["allocating_frames_per_1000"] =
        1000.0 * static_cast<double>(allocatingFrames) / n;
    game::ParallaxElement::SetStartQuery(nullptr);
    engine.Shutdown();
}

BENCHMARK(BM_BackgroundFrame)
    ->DenseRange(0, game::kEnviroTypeCount - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
