// Cost of opening the garage in a real window (SDL's offscreen driver and
// Mesa), with the home page shown and its level built behind it:
//   - the first opening in a fresh game, as a player meets it (the pictures
//     drawn ahead while the loading screen and the home page showed) and
//     with nothing drawn ahead (every picture of the page drawn in the frame
//     that first shows it), each in fresh processes: the frame that opens
//     the page and the longest frame of its slide-in, against a frame of the
//     home page of the same process;
//   - building the page: the garage's layout, its car buttons, and the car
//     preview (frame, stand, camera and the car, wheel and flag models), in
//     a subtree of their own that is destroyed again (their pictures are
//     drawn when first shown, which the openings count);
//   - reopening it: the frame that opens the page (the preview shown and
//     dressed, the page filled, its groups starting to slide in) against
//     frames of the home page alone, in alternating rounds, and the longest
//     frame of the slide-in.
// Goal: each at most 50 ms, and no frame of an opening beyond that.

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
#include "engine/widgets/rect_transform.h"
#include "level/level_play.h"
#include "runtime.h"
#include "ui/car_preview.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/garage_panel.h"
#include "ui/main_scene_ui.h"

#include "../bench_game.h"
#include "first_open.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;
bool g_cold = false;  // a first-open run with drawing ahead off

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

class Game {
  public:
    Game()
        : m_game([] {
              bench::GameSetup setup;
              setup.name = "garage-bench";
              setup.windowed = true;
              setup.install = [](std::string&) {
                  game::InstallScreens({});
                  return true;
              };
              return setup;
          }()) {
        m_game.OpenFromFirstScene();
        while (game::UiDriver::CurrentPanel() != "MainPanel") {
            bench::HoldBackDrawingAhead(g_cold);
            Frame();
        }
        for (int i = 0; i < 240; ++i) Frame();  // the home page has settled
        game::ApplicationManager::datas()->SetGarageIsUnlocked(true);
        game::ApplicationManager::datas()->SetSoftCurrency(3000);
    }
    void Frame() { m_game.Frame(); }
    game::AUIManager* Ui() const { return game::AUIManager::Current(); }

  private:
    bench::BenchGame m_game;
};

Game& TheGame() {
    static Game game;
    return game;
}

double g_buildMs = 0.0, g_openMs = 0.0, g_homeMs = 0.0, g_worstOpenMs = 0.0, g_longestMs = 0.0,
       g_longestHomeMs = 0.0;
double g_firstOpenMs[2] = {}, g_firstLongestMs[2] = {}, g_firstHomeMs[2] = {};

/// The first opening in fresh processes; `cold`: nothing drawn ahead.
void FirstOpenings(benchmark::State& state, bool cold) {
    std::vector<bench::Opening> runs;
    for (auto _ : state) runs = bench::FirstOpenings(cold, 3);
    const bench::OpeningMedians medians = bench::ReportOpenings(state, runs);
    g_firstOpenMs[cold] = medians.openMs;
    g_firstLongestMs[cold] = medians.longestMs;
    g_firstHomeMs[cold] = medians.homeMs;
}
void BM_FirstOpenGarage(benchmark::State& state) {
    FirstOpenings(state, false);
}
void BM_FirstOpenGarageNothingDrawnAhead(benchmark::State& state) {
    FirstOpenings(state, true);
}
BENCHMARK(BM_FirstOpenGarage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstOpenGarageNothingDrawnAhead)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Builds a second garage page and preview in a subtree of their own.
void BM_BuildGarageAndPreview(benchmark::State& state) {
    Game& game = TheGame();
    double total = 0.0;
    long long n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        eng::GameObject* root = eng::CreateUiObject("BenchGarageRoot", game.Ui()->transform());
        root->SetActive(false);
        eng::EnsureRectTransform(*root)->SetStretchFull();
        game::BuildCarPreview(root->transform());
        game::BuildGaragePanel(root->transform());
        root->SetActive(true);  // wakes them: car buttons, icons, the preview's models
        total += Ms(t0);
        ++n;
        state.PauseTiming();
        eng::DestroyImmediate(root);
        game.Frame();
        state.ResumeTiming();
    }
    g_buildMs = total / static_cast<double>(std::max(n, 1LL));
    state.counters["build_ms"] = g_buildMs;
}

/// The frame that opens the garage against frames of the home page alone.
void BM_OpenGarageFrame(benchmark::State& state) {
    Game& game = TheGame();
    double open = 0.0, home = 0.0, worst = 0.0;
    long long opens = 0, homes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            const auto t0 = Clock::now();
            game.Frame();
            const double ms = Ms(t0);
            home += ms;
            g_longestHomeMs = std::max(g_longestHomeMs, ms);
            ++homes;
        }
        const auto t0 = Clock::now();
        game.Ui()->OpenPanel<game::GaragePanel>();
        game.Frame();
        const double ms = Ms(t0);
        open += ms;
        worst = std::max(worst, ms);
        ++opens;
        state.PauseTiming();
        g_longestMs = std::max(g_longestMs, ms);
        for (int i = 1; i < bench::kOpeningFrames; ++i) {
            const auto t1 = Clock::now();
            game.Frame();
            g_longestMs = std::max(g_longestMs, Ms(t1));
        }
        game.Ui()->GetPanel<game::GaragePanel>()->HidePanel();
        for (int i = 0; i < 60 && game::UiDriver::CurrentPanel() != "MainPanel"; ++i) game.Frame();
        for (int i = 0; i < 30; ++i) game.Frame();
        state.ResumeTiming();
    }
    g_openMs = open / static_cast<double>(std::max(opens, 1LL));
    g_homeMs = home / static_cast<double>(std::max(homes, 1LL));
    g_worstOpenMs = worst;
    state.counters["open_frame_ms"] = g_openMs;
    state.counters["home_frame_ms"] = g_homeMs;
    state.counters["worst_open_frame_ms"] = g_worstOpenMs;
    state.counters["longest_frame_ms"] = g_longestMs;
    state.counters["longest_home_frame_ms"] = g_longestHomeMs;
}

BENCHMARK(BM_BuildGarageAndPreview)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenGarageFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (bench::FirstOpenChild(argc, argv, g_cold)) {
        Game& game = TheGame();
        bench::PrintOpening(bench::TimeOpening([&] { game.Frame(); },
                                               [&] { game.Ui()->OpenPanel<game::GaragePanel>(); }));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "\nthe first opening of the garage in a fresh game: its frame %.2f ms, the longest frame "
        "of the opening %.2f ms, against %.2f ms for a frame of the home page (medians of fresh "
        "processes)\n"
        "the same with nothing drawn ahead: %.2f ms, longest %.2f ms, against %.2f ms\n"
        "building the garage page and the car preview: %.2f ms (goal <= 50 ms)\n"
        "the frame that reopens the garage: %.2f ms on average, %.2f ms at worst, against %.2f ms "
        "for a frame of the home page (x%.2f); the longest frame of a reopening %.2f ms, of the "
        "home page %.2f ms\n"
        "(goal: every frame of an opening <= 50 ms)\n",
        g_firstOpenMs[0], g_firstLongestMs[0], g_firstHomeMs[0], g_firstOpenMs[1],
        g_firstLongestMs[1], g_firstHomeMs[1], g_buildMs, g_openMs, g_worstOpenMs, g_homeMs,
        g_homeMs > 0.0 ? g_openMs / g_homeMs : 0.0, g_longestMs, g_longestHomeMs);
    benchmark::Shutdown();
    return 0;
}
