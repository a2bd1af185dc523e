// Cost of one terrain build (outline, chain-loop ground collider, bound
// boxes, trees, five-strip road mesh with normals) at n = 500 … 4000
// subdivisions, headless. The growth benchmark builds every size in one
// process and reports the time at each n and the ratio to the size before
// it (the baseline): a linear build stays near 2 per doubling.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material_library.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "terrain/terrain.h"

namespace {

constexpr int kTrees = 20;

// Rolling hills with values in [0, 1]: one key per 1/40 of the track.
eng::Curve Hills() {
    eng::Curve c;
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.f;
        c.AddKey(t, 0.5f + 0.4f * std::sin(t * 25.f) * std::cos(t * 7.f));
    }
    return c;
}

struct Content {
    game::GameSettings settings;
    game::GameAssets assets;
    std::shared_ptr<eng::Material> material = std::make_shared<eng::Material>(eng::Shader::Lit(), "Road");

    Content() {
        game::Enviro e;
        e.listTrees = {game::NamedTemplate("BenchTree")};
        for (int k = 0; k < 5; ++k) e.listMaterials.push_back(game::MaterialName{"Road"});
        assets.listEnviroRealist.assign(game::kEnviroTypeCount, e);
        eng::TemplateLibrary::Register("BenchTree", [](eng::GameObject&) {});
        eng::MaterialLibrary::Register("Road", material);
    }
};

game::EnviroSpawner* MakeSpawner(Content& content, int n) {
    game::EnviroSpawnerDef def;
    def.curve = Hills();
    def.nbSubDiv = n;
    def.xScale = 2.f * static_cast<float>(n);  // keep the sample spacing fixed
    def.yScale = 20.f;
    def.nbTrees = kTrees;
    eng::GameObject* level = eng::GameObject::Create("Level");
    auto* spawner = eng::GameObject::Create("Spawner", level->transform())->AddComponent<game::EnviroSpawner>(def);
    spawner->UseContent(&content.settings, &content.assets);
    return spawner;
}

// One physics step first, as in play: Box2D 2.4 removes each proxy of a
// fixture from its pending-move buffer by a linear search, so destroying a
// long chain that never saw a step costs O(n²).
void Discard(eng::Engine& engine, game::EnviroSpawner* spawner) {
    engine.RunFrames(1);
    eng::DestroyImmediate(spawner->transform()->parent()->gameObject());
}

void BM_TerrainBuild(benchmark::State& state) {
    eng::Engine engine;
    Content content;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        game::EnviroSpawner* spawner = MakeSpawner(content, n);
        state.ResumeTiming();
        spawner->EnviroSwitch(game::EnviroType::Green);
        state.PauseTiming();
        Discard(engine, spawner);
        state.ResumeTiming();
    }
    state.counters["vertices"] = 10.0 * (n + 3);
}

// Median build time in ms over `reps` fresh spawners.
double MedianBuildMs(eng::Engine& engine, Content& content, int n, int reps) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int r = 0; r < reps; ++r) {
        game::EnviroSpawner* spawner = MakeSpawner(content, n);
        const auto t0 = Clock::now();
        spawner->EnviroSwitch(game::EnviroType::Green);
        const auto t1 = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        Discard(engine, spawner);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_TerrainGrowth(benchmark::State& state) {
    eng::Engine engine;
    Content content;
    const int sizes[] = {500, 1000, 2000, 4000};
    double ms[4] = {};
    for (auto _ : state) {
        MedianBuildMs(engine, content, 500, 5);  // warm-up
        for (int i = 0; i < 4; ++i) ms[i] = MedianBuildMs(engine, content, sizes[i], 21);
    }
    for (int i = 0; i < 4; ++i) {
        state.counters["ms_n" + std::to_string(sizes[i])] = ms[i];
        if (i > 0) state.counters["growth_" + std::to_string(sizes[i])] = ms[i] / ms[i - 1];
    }
    double worst = 0;
    for (int i = 1; i < 4; ++i) worst = std::max(worst, ms[i] / ms[i - 1]);
    state.counters["worst_growth_per_doubling"] = worst;
}

BENCHMARK(BM_TerrainBuild)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
