// Cost of a race, headless: one whole frame of the running game while the
// smart bot drives the player's car against three computer opponents on the
// longest authored race track (the four cars' frame and physics-step
// handlers with their ground probes, the Box2D steps with their callbacks,
// the race order, the labels, camera, tweens, sequences), against the bare
// Box2D steps of the same world in the same process (1.5 steps per 60 Hz
// frame at the 1/90 s step), in alternating rounds so that both see the same
// machine. Also counts heap allocations per frame in steady play, and how
// many simulated seconds run per wall-clock second, next to the limit the
// bare physics of the same bodies would allow.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application_manager.h"
#include "app/authored_content.h"
#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "level/level_play.h"
#include "opponents/opponents.h"
#include "runtime.h"
#include "vehicle/car_controller.h"

#include "../allocation_counter.h"
#include "../bench_game.h"
#include "../paired_rounds.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kBenchLevel = "Level_10";  // the longest track, raced
constexpr float kRestartX = 600.f;

class Race {
  public:
    Race()
        : m_game([] {
              bench::GameSetup setup;
              setup.name = "race-bench";
              setup.play = {false, "smart", ""};
              // Classic levels are races.
              setup.afterContent = [] { game::Authored().config.game.cohortFakeMulti = 1; };
              setup.install = [](std::string& error) { return game::InstallOpponents({}, error); };
              return setup;
          }()) {
        m_game.OpenFromFirstScene();
        while (!Car()) Frame();
        Restart();
    }

    void Frame() { m_game.Frame(); }
    game::GameManager* Gm() const { return m_game.Gm(); }
    game::Level* Level() const { return m_game.Level(); }
    game::CarController* Car() const { return m_game.Car(); }
    int Cars() const { return Level() ? static_cast<int>(Level()->cars.size()) : 0; }
    void Restart() {
        Gm()->LoadLevel(game::NamedTemplate(kBenchLevel), game::kTemplateLevelIndex);
        Frame();
        while (!Car()) Frame();
        Gm()->StartLevel();
        for (int i = 0; i < 60; ++i) Frame();
    }
    bool Over() const {
        return Gm()->gameState != game::GameState::InGame ||
               Car()->transform()->position().x > kRestartX;
    }
    b2World* World() const { return eng::PhysicsWorld::Of(*Car()->gameObject()).b2world(); }

  private:
    bench::BenchGame m_game;
};

Race& TheRace() {
    static Race race;
    return race;
}

double g_rawStepNs = 0.0;
double g_frameNs = 0.0;
int g_cars = 0;

/// Rounds of 60 frames of the race, each followed by 90 bare Box2D steps of
/// the same world (the cars as play left them).
void BM_RaceFrameAgainstPhysics(benchmark::State& state) {
    Race& race = TheRace();
    if (race.Over()) race.Restart();
    g_cars = race.Cars();
    const bench::PairedTimes times = bench::PlayAgainstBareSteps(
        state, [&] { race.Frame(); }, [&] { return race.Over(); }, [&] { race.Restart(); },
        [&] { return race.World(); });
    g_frameNs = times.frameNs;
    g_rawStepNs = times.stepNs;
    state.counters["cars"] = g_cars;
}

/// Steady play: heap allocations per frame (restarts are not counted).
void BM_RaceFrameAllocations(benchmark::State& state) {
    Race& race = TheRace();
    if (race.Over()) race.Restart();
    long long frames = 0, allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        race.Frame();
        const long long made = bench::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        ++frames;
        if (race.Over()) {
            state.PauseTiming();
            race.Restart();
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL));
    state.counters["allocating_frames_per_1000"] =
        1000.0 * static_cast<double>(allocatingFrames) / static_cast<double>(std::max(frames, 1LL));
}

BENCHMARK(BM_RaceFrameAgainstPhysics)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RaceFrameAllocations)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const double stepsPerFrame = kFrame / eng::Time::fixedDeltaTime();
    const double baseline = g_rawStepNs * stepsPerFrame;
    if (baseline > 0.0 && g_frameNs > 0.0) {
        std::printf(
            "\nrace frame (%d cars) %.1f us, bare physics %.2f steps x %.1f us = %.1f us: "
            "frame / physics = %.2f (goal <= 1.3)\n",
            g_cars, g_frameNs / 1e3, stepsPerFrame, g_rawStepNs / 1e3, baseline / 1e3,
            g_frameNs / baseline);
        std::printf(
            "headless speed with %d cars: %.0f simulated s per wall s (bare physics of the same "
            "bodies: %.0f)\n",
            g_cars, kFrame * 1e9 / g_frameNs, kFrame * 1e9 / baseline);
    }
    benchmark::Shutdown();
    return 0;
}
