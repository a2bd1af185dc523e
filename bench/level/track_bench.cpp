// Cost of a generated track, headless, with the shipped content: the random
// walk with its obstacle patterns, checkpoint and diamonds (the catalogue's
// pointCount, the random level's spawner) followed by the terrain build of
// the new curve, against the terrain build alone of a curve with as many
// keys (the baseline) in the same process. Goal: walk and build within 15 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/authored_content.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "level/element_templates.h"
#include "level/environment_looks.h"
#include "level/level_file.h"
#include "level/level_play.h"
#include "level/track_objects.h"
#include "terrain/terrain.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A level that keeps nothing: the generated checkpoint and diamonds are not looked at.
class NoLevel final : public game::ARandomTrackLevel {
  public:
    void AddGeneratedCheckpoint(eng::GameObject&) override {}
    bool HasDiamond(const eng::GameObject&) const override { return false; }
};

struct Content {
    game::EnviroSpawnerDef randomLevel;

    Content() {
        eng::SetLogQuiet(true);
        const std::filesystem::path root = CRESTLINE_DATA_DIR;
        if (!game::LoadContent(root)) std::abort();
        const game::AuthoredContent& content = game::Authored();
        const game::LooksLoadResult looks =
            game::ReadEnvironmentLooks(root / game::kEnvironmentLooksFile);
        game::RegisterEnvironmentLooks(looks.looks, content.assets);
        game::RegisterTrackObjectTemplates();
        game::RegisterElementTemplates(game::ReadElementLooks(root / game::kElementLooksFile),
                                       content.assets);
        const game::LevelFileResult levels = game::ReadLevelFolder(root / "levels");
        for (const game::LevelFileDef& def : levels.levels)
            if (def.name == content.assets.randomLevel.name()) randomLevel = def.spawner;
        if (randomLevel.nbSubDiv == 0) std::abort();
    }

    game::EnviroSpawner* MakeSpawner() const {
        const game::AuthoredContent& content = game::Authored();
        eng::GameObject* level = eng::GameObject::Create("Level");
        auto* spawner = eng::GameObject::Create("Spawner", level->transform())
                            ->AddComponent<game::EnviroSpawner>(randomLevel);
        spawner->UseContent(&content.config.game, &content.assets);
        spawner->UseRandomGenerator(&content.config.randomGenerator);
        return spawner;
    }
};

double g_walkAndBuildNs = 0.0;
double g_buildNs = 0.0;

/// Rounds of one generated track (walk, pieces, terrain) and one plain build
/// of a curve of the same length, alternating so that both see the same machine.
void BM_GeneratedTrackAgainstTerrainBuild(benchmark::State& state) {
    eng::Engine engine;
    static Content content;
    NoLevel level;
    uint64_t seed = 1;
    double walkNs = 0.0, buildNs = 0.0;
    long long rounds = 0;
    for (auto _ : state) {
        eng::Random::Seed(seed++);
        game::EnviroSpawner* generated = content.MakeSpawner();
        auto t0 = Clock::now();
        generated->GenerateRandom(level, false);
        generated->EnviroSwitch(game::EnviroType::Green);
        walkNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();

        game::EnviroSpawner* plain = content.MakeSpawner();
        plain->SetCurve(generated->GetCurve());
        t0 = Clock::now();
        plain->EnviroSwitch(game::EnviroType::Green);
        buildNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ++rounds;

        state.PauseTiming();
        engine.RunFrames(1);  // one step first: Box2D removes fresh proxies by a linear search
        eng::DestroyImmediate(generated->transform()->parent()->gameObject());
        eng::DestroyImmediate(plain->transform()->parent()->gameObject());
        state.ResumeTiming();
    }
    g_walkAndBuildNs = walkNs / static_cast<double>(std::max(rounds, 1LL));
    g_buildNs = buildNs / static_cast<double>(std::max(rounds, 1LL));
    state.counters["generated_ms"] = g_walkAndBuildNs / 1e6;
    state.counters["build_only_ms"] = g_buildNs / 1e6;
}

BENCHMARK(BM_GeneratedTrackAgainstTerrainBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_buildNs > 0.0)
        std::printf(
            "\ngenerated track (walk, pieces, terrain) %.2f ms, terrain build alone %.2f ms: ratio "
            "%.2f; "
            "goal: generated track <= 15 ms\n",
            g_walkAndBuildNs / 1e6, g_buildNs / 1e6, g_walkAndBuildNs / g_buildNs);
    benchmark::Shutdown();
    return 0;
}
