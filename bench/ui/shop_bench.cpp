// Cost of opening the shop in a real window (SDL's offscreen driver and
// Mesa), from the home page with the next level built behind it: the frame
// that opens the page (its item buttons, the car preview dressed in the
// player's gear, the icons of the page) against a frame of the home page, in
// alternating rounds, and the first opening of the run, which draws the
// page's icons too. Also the drawing of every icon of the catalogue afresh,
// against drawing one; and the frame after an opening (no hitch beyond it).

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

namespace {

using Clock = std::chrono::steady_clock;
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
        while (!AtHome()) Frame();
        for (int i = 0; i < 180; ++i) Frame();  // the home page's start-up sequence
    }
    void Frame() { m_game.Frame(); }
    game::AUIManager* Ui() const { return game::AUIManager::Current(); }
    bool AtHome() const {
        const game::GameManager* gm = game::GameManager::Instance();
        return game::UiDriver::CurrentPanel() == "MainPanel" && gm && gm->currentLevel &&
               gm->currentLevel->vehicle();
    }
    /// The frame in which the shop opens, as the home page's button opens it; ms.
    double OpenShop() {
        game::AUIPanel* shop = Ui()->FindPanel("ShopPanel");
        const auto t0 = Clock::now();
        Ui()->OpenPanel(shop, true, false);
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

double g_firstOpenMs = -1.0;

/// Openings of the shop against home-page frames, in alternating rounds.
void BM_OpenShop(benchmark::State& state) {
    Game& game = TheGame();
    if (g_firstOpenMs < 0.0) {
        g_firstOpenMs = game.OpenShop();  // the run's first: the page's icons are drawn too
        game.CloseShop();
    }
    double openMs = 0.0, homeMs = 0.0, afterMs = 0.0;
    long long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Frame();
        homeMs += Ms(t0);
        openMs += game.OpenShop();
        const auto t1 = Clock::now();
        game.Frame();
        afterMs += Ms(t1);
        state.PauseTiming();
        game.CloseShop();
        state.ResumeTiming();
        ++rounds;
    }
    const double n = static_cast<double>(std::max(rounds, 1LL));
    state.counters["first_open_ms"] = g_firstOpenMs;
    state.counters["open_frame_ms"] = openMs / n;
    state.counters["next_frame_ms"] = afterMs / n;
    state.counters["home_frame_ms"] = homeMs / n;
    state.counters["open_over_home"] = homeMs > 0.0 ? openMs / homeMs : 0.0;
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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

BENCHMARK_MAIN();
