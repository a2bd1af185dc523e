#pragma once
// Deterministic level runs. Every level the game manager creates gets a run
// seed: the random source is seeded with it before the level is built and
// again before a generated track is laid, so a generated track is a function
// of its seed (its track code) and the content alone. The run recorder, in
// the persistent scene, follows each run from the level's creation: the
// frame of its start, the frames on which the finger went down and up, the
// car's path and the result with the digest of every physics body. It books
// wins in the best times, keeps each level's best finishing run (replay and
// ghost path, "best-<level>.replay" / ".ghost" in the data folder) and, for
// --record, writes the first run's replay. The replay player drives a run
// from a replay file instead of the finger and checks that it ends as
// recorded. Windowed runs tick a fixed 1/60 s per frame (see the runtime),
// so a run replays the same in a window as headless. Main thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "level/level_records.h"
#include "level/replay_file.h"

namespace game {

class GhostCar;
class Level;

/// The seed of the live level's run.
class RunSeed {
  public:
    /// The next level of template `levelName` created is seeded with `seed`
    /// (a track code, a replay).
    static void ForceNext(uint32_t seed, std::string levelName) {
        s_forced = seed;
        s_forcedLevel = std::move(levelName);
    }
    static bool forcePending() { return s_forced.has_value(); }
    /// Called by the game manager as it creates a level: takes the forced
    /// seed or draws one, seeds the random source and remembers it.
    static uint32_t Begin(const std::string& levelName, bool generated);
    /// Seeds the random source with the live level's seed again (before a
    /// generated track is laid).
    static void Reseed();
    static uint32_t current() { return s_current; }
    static bool currentGenerated() { return s_generated; }
    static const std::string& currentLevelName() { return s_levelName; }
    /// The track code of the live level ("" for an authored level).
    static std::string CurrentTrackCode();

  private:
    static inline std::optional<uint32_t> s_forced;
    static inline std::string s_forcedLevel;
    static inline uint32_t s_current = 0;
    static inline bool s_generated = false;
    static inline std::string s_levelName;
};

/// A digest of every content file that shapes play (the JSON files and the
/// text resources of the content folder, by relative path and bytes).
uint64_t ContentDigest(const std::filesystem::path& contentDir);
/// ContentDigest of the running game's content folder (computed once).
uint64_t CurrentContentDigest();

/// The player's car as the save holds it now.
ReplayCar CurrentReplayCar();

/// One frame of the player's car: chassis position and angle (degrees).
struct GhostPose {
    float x = 0.f, y = 0.f, angle = 0.f;
    bool operator==(const GhostPose&) const = default;
};

/// The ghost path file: the poses of a run, one per frame from its start,
/// under the version of the game's runs (Replay::kVersion) it was driven in.
struct GhostPath {
    static constexpr std::size_t kMaxBytes = 8u << 20;
    std::vector<GhostPose> poses;
    std::string Encode() const;
    /// Empty optional (with `error`) for anything but a ghost path of this
    /// version of the game's runs.
    static std::optional<GhostPath> Decode(std::string_view bytes, std::string* error = nullptr);
};

/// The bytes (or the first bytes) of a best run file, a ghost path or a
/// replay, were written by another version of the game's runs: the run
/// cannot be shown or replayed here.
bool RecordedByOtherVersion(std::string_view bytes);

/// A 64-bit hash as the 16 hex digits the logs, replays and reports show.
std::string HashHex(uint64_t value);

/// The data folder file name of a level key's best run ("best-<key>.replay").
std::string BestRunFileName(const std::string& levelKey, const char* extension);

class LevelRunRecorder final : public eng::Component {
  public:
    std::filesystem::path recordPath;  ///< --record: the first run's replay goes here
    bool keepBestRuns = true;          ///< keep each level's best finishing run

    static LevelRunRecorder* Instance() { return s_instance; }

    /// The live or last run's time against its level's best.
    RunTimeSummary Summary() const;
    /// The replay of the live run so far.
    const Replay& replay() const { return m_replay; }
    const std::vector<GhostPose>& path() const { return m_path; }
    bool runStarted() const { return m_started; }
    int64_t levelCreatedFrame() const { return m_createdFrame; }
    int64_t levelStartFrame() const { return m_startFrame; }
    /// The ghost of the best run in the live level, or null.
    GhostCar* ghost() const;

    /// Raised after a replay was written by --record (its path).
    static inline eng::Event<const std::filesystem::path&> OnRecorded;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void OnLevelCreated(Level& level);
    void OnStart();
    void OnResult(bool won);
    void KeepBestRun();
    void SpawnGhost();

    eng::ScopedConnection m_created, m_start, m_end;
    Replay m_replay;
    std::vector<GhostPose> m_path;
    int64_t m_createdFrame = -1;
    int64_t m_startFrame = -1;
    int64_t m_endFrame = -1;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    bool m_started = false;
    bool m_resulted = false;    // the first result came
    bool m_failedOnce = false;  // the run failed before (a checkpoint respawn followed)
    bool m_won = false;
    bool m_recordWritten = false;
    bool m_touchDown = false;
    std::string m_levelKey;
    std::string m_trackCode;
    std::optional<double> m_previousBest;
    bool m_newBest = false;
    bool m_staleBestRun = false;  // the kept best run is of another version of the game's runs
    eng::Handle<GhostCar> m_ghost;
    static inline LevelRunRecorder* s_instance = nullptr;
};

/// Plays a run from a replay: injects the recorded touches, starts the level
/// on the recorded frame and, at the result, compares outcome, frame and
/// physics digest with the recording, logs the verdict and quits.
class ReplayPlayer final : public eng::Component {
  public:
    /// The injected finger the replay uses.
    static constexpr int kReplayFinger = 8;

    ReplayPlayer() = default;
    ReplayPlayer(Replay played, float delay) : replay(std::move(played)), quitDelay(delay) {}

    Replay replay;
    float quitDelay = 0.f;  ///< real seconds to show the result before quitting

    static ReplayPlayer* Instance() { return s_instance; }
    /// 0 while playing or when the run ended as recorded, 1 when it did not.
    static int exitStatus() { return s_exitStatus; }
    bool finished() const { return m_finished; }

    /// Puts the recorded car in the player data (before the level is made).
    void ApplyCar() const;
    /// Runs before each frame's input poll: queues that frame's touches.
    static void BeforeFrame();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnResult(bool won);
    void Finish(bool asRecorded, const std::string& verdict);

    eng::ScopedConnection m_created, m_end, m_loaded;
    int64_t m_createdFrame = -1;
    size_t m_next = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_holding = false;
    bool m_quickLayout = false;  // the screens are laid out only for presses
    std::chrono::steady_clock::time_point m_wallStart;
    float m_quitAt = -1.f;
    static inline ReplayPlayer* s_instance = nullptr;
    static inline int s_exitStatus = 0;
};

struct LevelRunsSetup {
    /// Write the replay of the first level run here ("": none).
    std::string recordPath;
    /// Play this replay instead of the finger (the program plays its level first).
    std::optional<Replay> replay;
    /// Keep each level's best finishing run (its ghost and replay).
    bool keepBestRuns = true;
};

/// Puts the run recorder (and the replay player) in the persistent scene.
void InstallLevelRuns(const LevelRunsSetup& setup);

/// Reads a replay file for --replay; the error says why it cannot be played.
ReplayRead ReadReplayFile(const std::filesystem::path& path);

}  // namespace game
