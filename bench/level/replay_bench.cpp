// Cost of following level runs, headless, in the game opened through its
// first scene with the smart bot driving:
//   - the run recorder's own per-frame calls (its frame and after-frame
//     handlers, called by the benchmark right after each frame of play), with
//     the heap allocations made inside just those calls: none in a frame
//     without a touch change;
//   - a frame of play with the recorder against the same frame with it
//     switched off, in alternating rounds of 60 frames;
//   - a recorded, finished run of a one-minute level played back by the
//     replay player from the level's creation to its result, against the
//     time Box2D's own step takes inside that same playback (Box2D's
//     profile): simulated seconds per wall-clock second, and how far the
//     replay is from the speed the bare physics of the run would allow;
//     also per second of the thread's own processor time, which a busy
//     machine (other processes taking turns) does not stretch.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <time.h>

#include "engine/physics/physics_world.h"
#include "level/driving_bot.h"
#include "level/level_run.h"

#include "../allocation_counter.h"
#include "../bench_game.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Processor time this thread has run, in ns.
double ThreadCpuNs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}
constexpr float kFrame = bench::BenchGame::kFrame;
constexpr const char* kPlayLevel = "Level_10";    // the recorder's rounds
constexpr const char* kReplayLevel = "Level_08";  // about a minute of play

/// Starts the loaded level from a frame handler, as the replay player does
/// (so a recorded run starts at the same point of its frame as its replay).
class LevelStarter final : public eng::Component {
  public:
    bool pending = false;
    void Update() override {
        if (!pending) return;
        pending = false;
        game::GameManager::Instance()->StartLevel();
    }
};

/// Sums Box2D's own timing of the world's steps (each physics-step handler
/// reads the step before it).
class StepClock final : public eng::Component {
  public:
    double ms = 0.0;
    void Reset() { ms = 0.0; }
    void FixedUpdate() override {
        if (const b2World* world =
                eng::SceneManager::ActiveScene().GetSystem<eng::PhysicsWorld>().b2world())
            ms += world->GetProfile().step;
    }
};

class Game {
  public:
    Game()
        : m_game([] {
              bench::GameSetup setup;
              setup.name = "replay-bench";
              setup.install = [](std::string&) {
                  game::InstallLevelRuns({});
                  return true;
              };
              return setup;
          }()) {
        eng::GameObject* driver = eng::GameObject::Create("BenchDriver");
        eng::SceneManager::DontDestroyOnLoad(driver);
        bot = driver->AddComponent<game::DrivingBot>();
        m_starter = driver->AddComponent<LevelStarter>();
        stepClock = driver->AddComponent<StepClock>();
        m_game.OpenFromFirstScene();
        m_game.FramesUntil([this] { return m_game.Car() != nullptr; });
        Restart();
    }
    void Frame() { m_game.Frame(); }
    game::GameManager* Gm() const { return m_game.Gm(); }
    game::CarController* Car() const { return m_game.Car(); }
    void BackHome() { m_game.BackHome(); }
    void ClearLevel() { m_game.ClearLevel(); }
    /// `level` from its start, driving, past the first second; it starts half
    /// a second after it was made, as a player's press of the start button.
    void Restart(const char* level = kPlayLevel) {
        m_game.LoadLevel(level);
        m_game.Frames(30);
        m_starter->pending = true;
        m_game.Frames(60);
    }
    bool Over() const {
        return Gm()->gameState != game::GameState::InGame ||
               Car()->transform()->position().x > 600.f;
    }

    game::DrivingBot* bot = nullptr;
    StepClock* stepClock = nullptr;

  private:
    LevelStarter* m_starter = nullptr;
    bench::BenchGame m_game;
};

Game& TheGame() {
    static Game game;
    return game;
}

double g_recordedNs = 0.0, g_unrecordedNs = 0.0;
double g_callNs = 0.0;
long long g_quietAllocations = -1, g_quietFrames = 0;
double g_replaySpeed = 0.0, g_replayFrameNs = 0.0, g_stepFrameNs = 0.0, g_replayCpuSpeed = 0.0;

/// The recorder's frame and after-frame handlers over frames of play, each
/// call pair bracketed by the allocation counter.
void BM_RecorderCalls(benchmark::State& state) {
    Game& game = TheGame();
    game.Restart();
    game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    recorder->SetEnabled(false);  // the benchmark calls it, right after each frame
    double ns = 0.0;
    long long calls = 0, quietAllocations = 0, quietFrames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            game.Frame();
            const size_t events = recorder->replay().events.size();
            const long long before = bench::AllocationCount();
            const auto t0 = Clock::now();
            recorder->Update();
            recorder->LateUpdate();
            ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            const long long made = bench::AllocationCount() - before;
            ++calls;
            if (recorder->replay().events.size() == events) {  // no touch change
                quietAllocations += made;
                ++quietFrames;
            }
            if (game.Over()) {
                state.PauseTiming();
                recorder->SetEnabled(true);
                game.Restart();
                recorder->SetEnabled(false);
                state.ResumeTiming();
            }
        }
    }
    recorder->SetEnabled(true);
    g_callNs = ns / static_cast<double>(std::max(calls, 1LL));
    g_quietAllocations = quietAllocations;
    g_quietFrames = quietFrames;
    state.counters["call_ns"] = g_callNs;
    state.counters["allocs_in_quiet_frames"] = static_cast<double>(quietAllocations);
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
}

/// Rounds of 60 frames with the recorder, then 60 without it.
void BM_FrameWithRecorderAgainstWithout(benchmark::State& state) {
    Game& game = TheGame();
    game.Restart();
    game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    double onNs = 0.0, offNs = 0.0;
    long long on = 0, off = 0;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            recorder->SetEnabled(half == 0);
            for (int i = 0; i < 60; ++i) {
                const auto t0 = Clock::now();
                game.Frame();
                const double ns =
                    std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
                (half == 0 ? onNs : offNs) += ns;
                ++(half == 0 ? on : off);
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
    state.counters["with_us"] = g_recordedNs / 1e3;
    state.counters["without_us"] = g_unrecordedNs / 1e3;
}

/// A whole finished run of the replay level, recorded once, then played back
/// from the level's creation to its result, with the time Box2D's own step
/// took inside that playback (its profile, read by a physics-step handler).
void BM_ReplayHeadless(benchmark::State& state) {
    Game& game = TheGame();
    game.Restart(kReplayLevel);
    const game::LevelRunRecorder* recorder = game::LevelRunRecorder::Instance();
    for (int i = 0; i < 60 * 300 && recorder->replay().outcome == game::ReplayOutcome::None; ++i)
        game.Frame();
    const game::Replay replay = recorder->replay();
    if (replay.outcome != game::ReplayOutcome::Won) {
        state.SkipWithError("the bot did not finish the replay level: nothing to replay");
        return;
    }
    game.bot->SetEnabled(false);  // the replay's touches drive now
    long long frames = 0;
    double replayNs = 0.0, replayCpuNs = 0.0, stepMs = 0.0;
    int asRecorded = 0, runs = 0;
    for (auto _ : state) {
        eng::GameObject* holder = eng::GameObject::Create("BenchReplay");
        eng::SceneManager::DontDestroyOnLoad(holder);
        // The recorded car and the environment it drove in (a won replay
        // counts as a level done, which picks the next environment).
        holder->AddComponent<game::ReplayPlayer>(replay, 0.f)->ApplyCar();
        game.BackHome();
        game.ClearLevel();
        game.Gm()->LoadLevel(game::NamedTemplate(replay.levelName), game::kTemplateLevelIndex);
        const game::ReplayPlayer* player = game::ReplayPlayer::Instance();
        game.stepClock->Reset();
        long long played = 0;
        const double cpu0 = ThreadCpuNs();
        const auto t0 = Clock::now();
        while (!player->finished()) {
            game::ReplayPlayer::BeforeFrame();
            game.Frame();
            ++played;
        }
        replayNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        replayCpuNs += ThreadCpuNs() - cpu0;
        stepMs += game.stepClock->ms;
        frames += played;
        asRecorded += game::ReplayPlayer::exitStatus() == 0 ? 1 : 0;
        ++runs;
        eng::DestroyImmediate(holder);
    }
    game.bot->SetEnabled(true);
    g_replayFrameNs = replayNs / static_cast<double>(std::max(frames, 1LL));
    g_stepFrameNs = stepMs * 1e6 / static_cast<double>(std::max(frames, 1LL));
    g_replaySpeed = kFrame * 1e9 / std::max(g_replayFrameNs, 1.0);
    g_replayCpuSpeed = static_cast<double>(frames) * kFrame * 1e9 / std::max(replayCpuNs, 1.0);
    state.counters["sim_s_per_wall_s"] = g_replaySpeed;
    state.counters["sim_s_per_cpu_s"] = g_replayCpuSpeed;
    state.counters["frame_us"] = g_replayFrameNs / 1e3;
    state.counters["box2d_step_us"] = g_stepFrameNs / 1e3;
    state.counters["frames_per_run"] = static_cast<double>(frames) / std::max(runs, 1);
    state.counters["runs_as_recorded"] = asRecorded;
    if (asRecorded != runs) state.SkipWithError("a replay did not end as recorded");
}

BENCHMARK(BM_RecorderCalls)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_FrameWithRecorderAgainstWithout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplayHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_quietAllocations >= 0)
        std::printf(
            "\nrecorder calls: %.0f ns per frame; allocations inside them in %lld frames without "
            "a touch change: %lld (goal 0)\n",
            g_callNs, g_quietFrames, g_quietAllocations);
    if (g_unrecordedNs > 0.0)
        std::printf("frame with the recorder %.1f us, without %.1f us: ratio %.3f\n",
                    g_recordedNs / 1e3, g_unrecordedNs / 1e3, g_recordedNs / g_unrecordedNs);
    if (g_replaySpeed > 0.0)
        std::printf(
            "replay headless: %.1f us per frame, %.0f simulated s per wall s (goal >= 1000); "
            "Box2D's step inside it %.1f us per frame (alone it would run %.0f s per s): replay / "
            "Box2D step %.2f\n",
            g_replayFrameNs / 1e3, g_replaySpeed, g_stepFrameNs / 1e3,
            kFrame * 1e9 / std::max(g_stepFrameNs, 1.0), g_replayFrameNs / g_stepFrameNs);
    if (g_replayCpuSpeed > 0.0)
        std::printf(
            "replay headless per second of this thread's processor time: %.0f simulated s\n",
            g_replayCpuSpeed);
    return 0;
}
