// Cost of opening the shop in a real window (SDL's offscreen driver and
// Mesa), from the home page with the next level built behind it:
//   - the first opening in a fresh game, as a player meets it (the pictures
//     drawn ahead while the loading screen and the home page showed) and
//     with nothing drawn ahead (every picture of the page drawn in the frame
//     that first shows it), each in fresh processes: the frame that opens
//     the page and the longest frame of its slide-in, against a frame of the
//     home page of the same process;
//   - reopening it: the frame that opens the page (its item buttons, the car
//     preview dressed in the player's gear) against a frame of the home page,
//     in alternating rounds, and the longest frame of the slide-in;
//   - the drawing of every icon of the catalogue afresh, against drawing one.
// Goal: each at most 50 ms, and no frame of an opening beyond that.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/platform/data_folder.h"
#include "level/level_play.h"
#include "opponents/opponents.h"
#include "runtime.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/item_icons.h"
#include "ui/main_panel.h"
#include "ui/main_scene_ui.h"
#include "ui/shop_panel.h"
#include "vehicle/car_controller.h"

#include "../bench_game.h"
#include "first_open.h"

namespace {

using Clock = std::chrono::steady_clock;
bool g_cold = false;  // a first-open run with drawing ahead off
constexpr float kFrame = 1.f / 60.f;

double Ms(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

class Game {
  public:
    Game()
        : m_game([] {
              bench::GameSetup setup;
              setup.name = "shop-bench";
              setup.windowed = true;
              setup.install = [](std::string& error) {
                  if (!game::InstallOpponents({false}, error)) return false;
                  game::InstallScreens({});
                  return true;
              };
              setup.afterShutdown = [] { game::UninstallOpponents(); };
              return setup;
          }()) {
        m_game.OpenFromFirstScene();
        while (!AtHome()) {
            bench::HoldBackDrawingAhead(g_cold);
            Frame();
        }
        for (int i = 0; i < 180; ++i) Frame();  // the home page's start-up sequence
    }
    void Frame() { m_game.Frame(); }
    game::AUIManager* Ui() const { return game::AUIManager::Current(); }
    bool AtHome() const {
        const game::GameManager* gm = game::GameManager::Instance();
        return game::UiDriver::CurrentPanel() == "MainPanel" && gm && gm->currentLevel &&
               gm->currentLevel->vehicle();
    }
    /// Opens the shop as the home page's button opens it.
    void StartOpening() { Ui()->OpenPanel(Ui()->FindPanel("ShopPanel"), true, false); }
    /// The frame in which the shop opens; ms.
    double OpenShop() {
        const auto t0 = Clock::now();
        StartOpening();
        Frame();
        return Ms(t0);
    }
    /// Back on the home page, settled.
    void CloseShop() {
        Ui()->OpenPanel(Ui()->FindPanel("MainPanel"), true, false);
        Ui()->SetCurrentPanelAsRoot();
        for (int i = 0; i < 40; ++i) Frame();
    }

  private:
    bench::BenchGame m_game;
};

Game& TheGame() {
    static Game game;
    return game;
}

/// The first opening in fresh processes; `cold`: nothing drawn ahead.
void FirstOpenings(benchmark::State& state, bool cold) {
    std::vector<bench::Opening> runs;
    for (auto _ : state) runs = bench::FirstOpenings(cold, 3);
    bench::ReportOpenings(state, runs);
}
void BM_FirstOpenShop(benchmark::State& state) {
    FirstOpenings(state, false);
}
void BM_FirstOpenShopNothingDrawnAhead(benchmark::State& state) {
    FirstOpenings(state, true);
}
BENCHMARK(BM_FirstOpenShop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstOpenShopNothingDrawnAhead)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Reopenings of the shop against home-page frames, in alternating rounds.
void BM_OpenShop(benchmark::State& state) {
    Game& game = TheGame();
    game.OpenShop();  // the first opening of this process is measured above
    game.CloseShop();
    double longestHome = 0.0;  // the baseline of the longest frame: as many home frames
    for (int i = 0; i < bench::kOpeningFrames; ++i) {
        const auto t0 = Clock::now();
        game.Frame();
        longestHome = std::max(longestHome, Ms(t0));
    }
    double openMs = 0.0, homeMs = 0.0, afterMs = 0.0, longest = 0.0;
    long long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Frame();
        homeMs += Ms(t0);
        const double open = game.OpenShop();
        openMs += open;
        longest = std::max(longest, open);
        const auto t1 = Clock::now();
        game.Frame();
        const double next = Ms(t1);
        afterMs += next;
        longest = std::max(longest, next);
        state.PauseTiming();
        for (int i = 2; i < bench::kOpeningFrames; ++i) {
            const auto t2 = Clock::now();
            game.Frame();
            longest = std::max(longest, Ms(t2));
        }
        game.CloseShop();
        state.ResumeTiming();
        ++rounds;
    }
    const double n = static_cast<double>(std::max(rounds, 1LL));
    state.counters["open_frame_ms"] = openMs / n;
    state.counters["next_frame_ms"] = afterMs / n;
    state.counters["home_frame_ms"] = homeMs / n;
    state.counters["open_over_home"] = homeMs > 0.0 ? openMs / homeMs : 0.0;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_home_frame_ms"] = longestHome;
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMillisecond)->Iterations(20);

/// Every icon of the catalogue drawn afresh, against one icon.
void BM_DrawEveryIcon(benchmark::State& state) {
    TheGame();
    const game::GameAssets& assets = *game::ApplicationManager::assets();
    std::vector<const game::UnlockableContentScriptable*> items;
    for (auto type : {game::UnlockableContentType::BODY, game::UnlockableContentType::WHEEL,
                      game::UnlockableContentType::FLAG, game::UnlockableContentType::FX})
        for (const auto& item : assets.ItemsOf(type)) items.push_back(item.get());
    double allMs = 0.0, oneMs = 0.0;
    long long rounds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(game::DrawItemIcon(*items.front()));
        oneMs += Ms(t0);
        t0 = Clock::now();
        for (const auto* item : items) benchmark::DoNotOptimize(game::DrawItemIcon(*item));
        allMs += Ms(t0);
        ++rounds;
    }
    const double n = static_cast<double>(std::max(rounds, 1LL));
    state.counters["icons"] = static_cast<double>(items.size());
    state.counters["all_icons_ms"] = allMs / n;
    state.counters["one_icon_ms"] = oneMs / n;
    state.counters["all_over_one"] = oneMs > 0.0 ? allMs / oneMs : 0.0;
}
BENCHMARK(BM_DrawEveryIcon)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (bench::FirstOpenChild(argc, argv, g_cold)) {
        Game& game = TheGame();
        bench::PrintOpening(
            bench::TimeOpening([&] { game.Frame(); }, [&] { game.StartOpening(); }));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
