// Cost of the headless main loop: 1 000 objects, each with a frame handler,
// against a bare loop of the same virtual calls (the floor any engine pays).
// Reported as the time per frame and the ratio engine / bare loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/core.h"

namespace {

constexpr int kObjects = 1000;

struct Spinner : eng::Component {
    float angle = 0.f;
    void Update() override { angle += eng::Time::deltaTime(); }
};

struct BareHandler {
    virtual ~BareHandler() = default;
    virtual void Update(float dt) { angle += dt; }
    float angle = 0.f;
};

void BM_BareLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<BareHandler>> handlers;
    for (int i = 0; i < kObjects; ++i) handlers.push_back(std::make_unique<BareHandler>());
    std::vector<BareHandler*> list;
    for (auto& h : handlers) list.push_back(h.get());
    for (auto _ : state) {
        for (BareHandler* h : list) h->Update(1.f / 60.f);
        benchmark::ClobberMemory();
    }
}

void BM_EngineFrame(benchmark::State& state) {
    eng::Engine engine;
    for (int i = 0; i < kObjects; ++i) eng::GameObject::Create("o")->AddComponent<Spinner>();
    engine.Tick(1.f / 60.f);
    for (auto _ : state) {
        engine.Tick(1.f / 60.f);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Runs both in one process and reports the ratio and the time for the
// 100 000-frame target directly.
void BM_EngineVersusBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    eng::Engine engine;
    for (int i = 0; i < kObjects; ++i) eng::GameObject::Create("o")->AddComponent<Spinner>();
    std::vector<std::unique_ptr<BareHandler>> handlers;
    std::vector<BareHandler*> list;
    for (int i = 0; i < kObjects; ++i) {
        handlers.push_back(std::make_unique<BareHandler>());
        list.push_back(handlers.back().get());
    }
    constexpr int kFrames = 100000;
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) engine.Tick(1.f / 60.f);
        auto t1 = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            for (BareHandler* h : list) h->Update(1.f / 60.f);
            benchmark::ClobberMemory();
        }
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_s_per_100k_frames"] = engineSeconds / n;
    state.counters["bare_s_per_100k_frames"] = bareSeconds / n;
    state.counters["ratio_engine_over_bare"] = engineSeconds / bareSeconds;
}

BENCHMARK(BM_BareLoop);
BENCHMARK(BM_EngineFrame);
BENCHMARK(BM_EngineVersusBare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
