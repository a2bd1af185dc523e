// Cost of following level runs, headless: a frame of play with the run
// recorder (touch frames and the car's path of every frame) against the same
// frame with the recorder switched off, in alternating rounds of 60 frames;
// the heap allocations of recording frames (none without a touch change);
// and a recorded run played back by the replay player from the level's
// creation to its result, as simulated seconds per wall-clock second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/platform/data_folder.h"
#include "level/level_play.h"
#include "runtime.h"
#include "vehicle/car_controller.h"

#include "../allocation_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;
constexpr const char* kBenchLevel = "Level_10";

class Game {
  public:
    Game() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        eng::DataFolder::SetRoot(m_root);
        eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
        eng::Application::SetHeadless(true);
        eng::SetLogQuiet(true);
        if (!game::LoadContent(CRESTLINE_DATA_DIR)) std::abort();
        game::RuntimeConfig config;
        config.headless = true;
        std::string error;
        m_runtime = game::Runtime::Create(config, error);
        if (!m_runtime || !game::InstallLevelPlay({false, "", ""}, error)) {
            std::fprintf(stderr, "replay bench: %s\n", error.c_str());
            std::abort();
        }
        game::InstallLevelRuns({});
        eng::GameObject* driver = eng::GameObject::Create("BenchDriver");
        eng::SceneManager::DontDestroyOnLoad(driver);
        bot = driver->AddComponent<game::DrivingBot>();
        game::RegisterInitScene();
        eng::SceneManager::LoadScene("InitScene");
        while (!Car()) Frame();
        Restart();
    }
    ~Game() {
        m_runtime.reset();
        std::filesystem::remove_all(m_root);
    }
    void Frame() { m_runtime->engine().Tick(kFrame); }
    game::GameManager* Gm() const { return game::GameManager::Instance(); }
    game::CarController* Car() const {
        const game::GameManager* gm = Gm();
        const game::Level* level = gm ? gm->currentLevel.get() : nullptr;
        return level ? level->vehicle() : nullptr;
    }
    void Restart() {
        Gm()->LoadLevel(game::NamedTemplate(kBenchLevel), game::kTemplateLevelIndex);
        Frame();
        while (!Car()) Frame();
        Gm()->StartLevel();
        for (int i = 0; i < 60; ++i) Frame();
    }
    bool Over() const {
        return Gm()->gameState != game::GameState::InGame ||
               Car()->transform()->position().x > 600.f;
    }

    game::DrivingBot* bot = nullptr;

  private:
    std::filesystem::path m_root;
    std::unique_ptr<game::Runtime> m_runtime;
};

Game& TheGame() {
    static Game game;
    return game;
}

double g_recordedNs = 0.0, g_unrecordedNs = 0.0, g_replaySpeed = 0.0;
long long g_recordingAllocations = -1;

/// Rounds of 60 frames with the recorder, then 60 without it.
void BM_FrameWithRecorderAgainstWithout(benchmark::State& state) {
    Game& game = TheGame();
    game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    double onNs = 0.0, offNs = 0.0;
    long long on = 0, off = 0, allocations = 0, quietFrames = 0;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            recorder->SetEnabled(half == 0);
            for (int i = 0; i < 60; ++i) {
                const size_t events = recorder->replay().events.size();
                const long long before = bench::AllocationCount();
                const auto t0 = Clock::now();
                game.Frame();
                const double ns =
                    std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
                const long long made = bench::AllocationCount() - before;
                if (half == 0) {
                    onNs += ns;
                    ++on;
                    if (recorder->replay().events.size() == events) {  // no touch change
                        allocations += made;
                        ++quietFrames;
                    }
                } else {
                    offNs += ns;
                    ++off;
                }
                if (game.Over()) {
                    state.PauseTiming();
                    recorder->SetEnabled(true);
                    game.Restart();
                    recorder->SetEnabled(half == 0);
                    state.ResumeTiming();
                }
            }
        }
    }
    recorder->SetEnabled(true);
    g_recordedNs = onNs / static_cast<double>(std::max(on, 1LL));
    g_unrecordedNs = offNs / static_cast<double>(std::max(off, 1LL));
    g_recordingAllocations = allocations;
    state.counters["with_us"] = g_recordedNs / 1e3;
    state.counters["without_us"] = g_unrecordedNs / 1e3;
    state.counters["allocs_in_quiet_frames"] = static_cast<double>(allocations);
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
}

/// One whole recorded run of the bench level played back by the replay player.
void BM_ReplayHeadless(benchmark::State& state) {
    Game& game = TheGame();
    // Record one run of the bench level to its result.
    game.Restart();
    while (game.Gm()->gameState == game::GameState::InGame) game.Frame();
    const game::Replay replay = game::LevelRunRecorder::Instance()->replay();
    game.bot->SetEnabled(false);  // the replay's touches drive now
    long long frames = 0;
    double ns = 0.0;
    int asRecorded = 0, runs = 0;
    for (auto _ : state) {
        eng::GameObject* holder = eng::GameObject::Create("BenchReplay");
        eng::SceneManager::DontDestroyOnLoad(holder);
        holder->AddComponent<game::ReplayPlayer>(replay, 0.f);
        game.Gm()->LoadLevel(game::NamedTemplate(replay.levelName), game::kTemplateLevelIndex);
        const game::ReplayPlayer* player = game::ReplayPlayer::Instance();
        const auto t0 = Clock::now();
        while (!player->finished()) {
            game::ReplayPlayer::BeforeFrame();
            game.Frame();
            ++frames;
        }
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        asRecorded += game::ReplayPlayer::exitStatus() == 0 ? 1 : 0;
        ++runs;
        eng::DestroyImmediate(holder);
    }
    game.bot->SetEnabled(true);
    g_replaySpeed = static_cast<double>(frames) * kFrame * 1e9 / std::max(ns, 1.0);
    state.counters["sim_s_per_wall_s"] = g_replaySpeed;
    state.counters["frames_per_run"] = static_cast<double>(frames) / std::max(runs, 1);
    state.counters["runs_as_recorded"] = asRecorded;
}

BENCHMARK(BM_FrameWithRecorderAgainstWithout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplayHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_unrecordedNs > 0.0)
        std::printf(
            "\nframe with the recorder %.1f us, without %.1f us: ratio %.3f; allocations in "
            "recording frames without a touch change: %lld (goal 0)\n",
            g_recordedNs / 1e3, g_unrecordedNs / 1e3, g_recordedNs / g_unrecordedNs,
            g_recordingAllocations);
    if (g_replaySpeed > 0.0)
        std::printf("replay headless: %.0f simulated s per wall s (goal >= 1000)\n", g_replaySpeed);
    return 0;
}
