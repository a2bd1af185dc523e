// Cost of level play, headless: one whole frame of the running game (input,
// the car's frame and physics-step handlers, the Box2D steps with their
// callbacks, the level's progress and race order, camera, tweens, sequences)
// while the smart bot drives the player's car through a level, against the
// bare Box2D steps of the same world in the same process (the baseline: 1.5
// steps per 60 Hz frame at the 1/90 s step), in alternating rounds so that
// both see the same machine; the car's average speed shows it really drives.
// Also counts the heap allocations of play (a replaced global operator new)
// and the frames that make any, with and without the UI module's pass, and
// how many simulated seconds run per wall-clock second.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/application_manager.h"
#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/widgets/ui_module.h"
#include "level/level_play.h"
#include "runtime.h"
#include "vehicle/car_controller.h"

#include "../allocation_counter.h"
#include "../bench_game.h"
#include "../paired_rounds.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kBenchLevel = "Level_10";  // the longest classic track

/// The game, opened through the first scene, playing the bench level.
class Game {
  public:
    Game()
        : m_game([] {
              bench::GameSetup setup;
              setup.name = "level-bench";
              setup.play = {false, "smart", ""};
              return setup;
          }()) {
        m_game.OpenFromFirstScene();
        while (!Car()) Frame();  // loading screen, main scene, the player's next level
        Restart();
    }

    void Frame() { m_game.Frame(); }
    game::GameManager* Gm() const { return game::GameManager::Instance(); }
    game::CarController* Car() const {
        const game::GameManager* gm = Gm();
        const game::Level* level = gm ? gm->currentLevel.get() : nullptr;
        return level ? level->vehicle() : nullptr;
    }
    /// The bench level from its start, driving, past the first second.
    void Restart() {
        Gm()->LoadLevel(game::NamedTemplate(kBenchLevel), game::kTemplateLevelIndex);
        Frame();
        while (!Car()) Frame();
        Gm()->StartLevel();
        for (int i = 0; i < 60; ++i) Frame();
    }
    /// Keeps the car driving: a new run once the level ended or most of it was driven.
    void KeepPlaying() {
        if (Gm()->gameState != game::GameState::InGame || Car()->transform()->position().x > 600.f)
            Restart();
    }
    b2World* World() const { return eng::PhysicsWorld::Of(*Car()->gameObject()).b2world(); }

  private:
    bench::BenchGame m_game;
};

Game& TheGame() {
    static Game game;
    return game;
}

// Measured by BM_FrameAgainstPhysics, compared at the end.
double g_rawStepNs = 0.0;
double g_frameNs = 0.0;

/// The ratio: rounds of 60 frames of play, each followed by 90 bare Box2D
/// steps of the same world, so that both halves see the same machine
/// (a slower or busier minute slows both). The game's frame after the bare
/// steps lets it see the moved bodies and keep driving.
void BM_FrameAgainstPhysics(benchmark::State& state) {
    Game& game = TheGame();
    game.KeepPlaying();
    double travelled = 0.0;  // by the car in the timed frames: play, not a car standing still
    const bench::PairedTimes times = bench::PlayAgainstBareSteps(
        state,
        [&] {
            const float x0 = game.Car()->transform()->position().x;
            game.Frame();
            if (game::CarController* car = game.Car())
                travelled += car->transform()->position().x - x0;
        },
        [&] {
            return game.Gm()->gameState != game::GameState::InGame ||
                   game.Car()->transform()->position().x > 600.f;
        },
        [&] { game.Restart(); }, [&] { return game.World(); });
    g_frameNs = times.frameNs;
    g_rawStepNs = times.stepNs;
    state.counters["car_mps"] =
        travelled / (static_cast<double>(std::max(times.frames, 1LL)) * kFrame);
}

/// Frames of play: time, heap allocations and speed. `withUi` false takes the
/// UI module's pass (canvas layout and pointer routing) out of the frame, to
/// tell its allocations from the rest of the game's.
void RunFrames(benchmark::State& state, bool withUi) {
    Game& game = TheGame();
    game.KeepPlaying();
    eng::UiModule* ui = eng::UiModule::TryGet();
    if (!withUi && ui) eng::Engine::Get().RemoveModule(ui);
    long long frames = 0;
    long long allocations = 0;
    long long allocatingFrames = 0;  // frames with any allocation (pickups, effects)
    double timedNs = 0.0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        const auto t0 = Clock::now();
        game.Frame();
        timedNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        const long long made = bench::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        ++frames;
        if (game.Gm()->gameState != game::GameState::InGame ||
            game.Car()->transform()->position().x > 600.f) {
            state.PauseTiming();
            game.Restart();
            state.ResumeTiming();
        }
    }
    if (!withUi && ui) eng::Engine::Get().AddModule(ui);
    const double frameNs = timedNs / static_cast<double>(std::max(frames, 1LL));
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL));
    state.counters["allocating_frames_per_1000"] =
        1000.0 * static_cast<double>(allocatingFrames) / static_cast<double>(std::max(frames, 1LL));
    state.counters["sim_s_per_wall_s"] = kFrame * 1e9 / std::max(frameNs, 1.0);
}

void BM_LevelFrame(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_LevelFrameWithoutUiPass(benchmark::State& state) {
    RunFrames(state, false);
}

BENCHMARK(BM_FrameAgainstPhysics)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LevelFrameWithoutUiPass)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const double stepsPerFrame = kFrame / eng::Time::fixedDeltaTime();
    const double baseline = g_rawStepNs * stepsPerFrame;
    if (baseline > 0.0 && g_frameNs > 0.0) {
        std::printf(
            "\nlevel frame %.1f us, bare physics %.2f steps x %.1f us = %.1f us: frame / physics = "
            "%.2f (goal <= 1.5)\n",
            g_frameNs / 1e3, stepsPerFrame, g_rawStepNs / 1e3, baseline / 1e3,
            g_frameNs / baseline);
        std::printf("headless speed: %.0f simulated s per wall s (goal >= 1000)\n",
                    kFrame * 1e9 / g_frameNs);
    }
    benchmark::Shutdown();
    return 0;
}
