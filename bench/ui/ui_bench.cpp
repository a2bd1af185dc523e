// Cost of the screens during play, in a real window (SDL's offscreen driver
// and Mesa): frames of the running game with the race HUD shown (its
// progression bar moving every frame, the coin counter, the top bar) and the
// currency bar in place, against frames of the same game with the screens'
// canvas switched off, in alternating rounds so that both halves see the
// same machine and the same stretch of road. Also counts the heap
// allocations per frame with and without the screens (their difference is
// the screens' own; the window's 3D passes allocate in both), the frames
// that make any, and tells apart the frames in which the coin figure changed
// (a pickup lays its new text out once).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application_manager.h"
#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/platform/data_folder.h"
#include "engine/widgets/canvas.h"
#include "level/level_play.h"
#include "runtime.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/main_scene_ui.h"
#include "vehicle/car_controller.h"

#include "../allocation_counter.h"
#include "../bench_game.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kBenchLevel = "Level_10";  // the longest classic track
constexpr int kRoundFrames = 30;

class Game {
  public:
    Game()
        : m_game([] {
              bench::GameSetup setup;
              setup.name = "ui-bench";
              setup.windowed = true;
              setup.play = {true, "smart", ""};
              setup.install = [](std::string&) {
                  game::InstallScreens({});
                  return true;
              };
              return setup;
          }()) {
        m_game.OpenFromFirstScene();
        while (!InGame()) Frame();  // loading screen, main scene, the first level in the HUD
        Restart();
    }

    void Frame() { m_game.Frame(); }
    game::GameManager* Gm() const { return game::GameManager::Instance(); }
    game::CarController* Car() const {
        const game::GameManager* gm = Gm();
        const game::Level* level = gm ? gm->currentLevel.get() : nullptr;
        return level ? level->vehicle() : nullptr;
    }
    bool InGame() const { return Gm() && Gm()->gameState == game::GameState::InGame && Car(); }
    /// The bench level from its start, opened in the HUD by the level starter as in play.
    void Restart() {
        if (game::AUIManager* ui = game::AUIManager::Current()) ui->CloseActivePopup(true);
        Gm()->StopOnGoingLevel();
        Gm()->LoadLevel(game::NamedTemplate(kBenchLevel), game::kTemplateLevelIndex);
        Frame();
        while (!InGame()) Frame();
        for (int i = 0; i < 90; ++i) Frame();  // the top bar has slid in, the car drives
    }
    void KeepPlaying() {
        if (!InGame() || Car()->transform()->position().x > 600.f) Restart();
    }
    eng::Canvas* ScreensCanvas() const {
        game::AUIManager* ui = game::AUIManager::Current();
        return ui ? ui->canvas() : nullptr;
    }
    game::GamePanel* Hud() const {
        game::AUIManager* ui = game::AUIManager::Current();
        return ui ? ui->GetPanel<game::GamePanel>() : nullptr;
    }

  private:
    bench::BenchGame m_game;
};

Game& TheGame() {
    static Game game;
    return game;
}

double g_withNs = 0.0;
double g_withoutNs = 0.0;
double g_allocatingPer1000 = 0.0;
double g_allocatingWithoutPickupPer1000 = 0.0;
double g_allocsWith = 0.0;
double g_allocsWithout = 0.0;

/// Rounds of frames with the screens drawn and frames without them.
void BM_WindowedFrameWithScreens(benchmark::State& state) {
    Game& game = TheGame();
    game.KeepPlaying();
    eng::Canvas* canvas = game.ScreensCanvas();
    if (!canvas) {
        state.SkipWithError("no screens in the main scene");
        return;
    }
    long long withFrames = 0, withoutFrames = 0;
    double withNs = 0.0, withoutNs = 0.0;
    long long allocations = 0, allocating = 0, allocatingWithoutPickup = 0, allocationsWithout = 0;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            const bool screens = half == 0;
            canvas->SetEnabled(screens);
            game.Frame();  // the switch itself is not measured
            for (int i = 0; i < kRoundFrames; ++i) {
                const std::string before =
                    screens && game.Hud() ? game.Hud()->coinFigure() : std::string();
                const long long allocBefore = bench::AllocationCount();
                const auto t0 = Clock::now();
                game.Frame();
                const double ns =
                    std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
                const long long made = bench::AllocationCount() - allocBefore;
                if (screens) {
                    withNs += ns;
                    ++withFrames;
                    allocations += made;
                    allocating += made > 0 ? 1 : 0;
                    const bool pickup = game.Hud() && game.Hud()->coinFigure() != before;
                    allocatingWithoutPickup += made > 0 && !pickup ? 1 : 0;
                } else {
                    withoutNs += ns;
                    ++withoutFrames;
                    allocationsWithout += made;
                }
                if (!game.InGame() || game.Car()->transform()->position().x > 600.f) {
                    state.PauseTiming();
                    canvas->SetEnabled(true);
                    game.Restart();
                    canvas->SetEnabled(screens);
                    state.ResumeTiming();
                }
            }
        }
    }
    canvas->SetEnabled(true);
    g_withNs = withNs / static_cast<double>(std::max(withFrames, 1LL));
    g_withoutNs = withoutNs / static_cast<double>(std::max(withoutFrames, 1LL));
    g_allocatingPer1000 =
        1000.0 * static_cast<double>(allocating) / static_cast<double>(std::max(withFrames, 1LL));
    g_allocatingWithoutPickupPer1000 = 1000.0 * static_cast<double>(allocatingWithoutPickup) /
                                       static_cast<double>(std::max(withFrames, 1LL));
    state.counters["with_screens_us"] = g_withNs / 1e3;
    state.counters["without_screens_us"] = g_withoutNs / 1e3;
    state.counters["screens_share"] = g_withoutNs > 0.0 ? g_withNs / g_withoutNs - 1.0 : 0.0;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(withFrames, 1LL));
    state.counters["allocating_frames_per_1000"] = g_allocatingPer1000;
    g_allocsWith =
        static_cast<double>(allocations) / static_cast<double>(std::max(withFrames, 1LL));
    g_allocsWithout =
        static_cast<double>(allocationsWithout) / static_cast<double>(std::max(withoutFrames, 1LL));
    state.counters["allocs_per_frame_without_screens"] = g_allocsWithout;
    state.counters["allocating_frames_without_pickup_per_1000"] = g_allocatingWithoutPickupPer1000;
}

BENCHMARK(BM_WindowedFrameWithScreens)->Unit(benchmark::kMillisecond)->MinTime(6.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_withoutNs > 0.0) {
        std::printf(
            "\nwindowed frame with the screens %.2f ms, without %.2f ms: the screens add %.1f %% "
            "(goal <= 10 %%)\n",
            g_withNs / 1e6, g_withoutNs / 1e6, 100.0 * (g_withNs / g_withoutNs - 1.0));
        std::printf(
            "frames with the screens that allocate (the 3D passes' own included): %.1f per 1000, "
            "%.1f per "
            "1000 besides pickups\n",
            g_allocatingPer1000, g_allocatingWithoutPickupPer1000);
        std::printf(
            "heap allocations per frame: %.1f with the screens, %.1f without: the screens' own "
            "%.1f (goal 0)\n",
            g_allocsWith, g_allocsWithout, g_allocsWith - g_allocsWithout);
    }
    benchmark::Shutdown();
    return 0;
}
