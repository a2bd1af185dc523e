/*
 * Records level runs, keeps the best one as a ghost path and a replay, and plays a replay back to
 * see whether it ends the same way. RunSeed fixes the random sequence when a level begins. The
 * recorder then follows the GameManager events from creation through start to result, collecting
 * finger changes and car poses frame by frame, and on a win books the time and writes the files.
 * The player feeds the recorded seed, car and finger into the same events and compares the result.
 * Replay frames count from the level's creation, poses from its start.
 */
#include "level/level_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "app/game_datas.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/widgets/ui_module.h"
#include "level/game_manager.h"
#include "level/ghost_car.h"
#include "level/level.h"
#include "level/main_scene.h"
#include "level/play_content.h"
#include "level/track_code.h"
#include "vehicle/car_controller.h"
#include "vehicle/drive_finger.h"

namespace game {

// --- run seed -----------------------------------------------------------------------------------

uint32_t RunSeed::Begin(const std::string& levelName, bool generated) {
    // A forced seed waits for the level it was set for and is used once. Another level that begins
    // earlier draws its own seed and leaves the forced one in place.
    const bool forced = s_forced && s_forcedLevel == levelName;
    s_current = forced ? *s_forced : eng::Random::NextU32();
    if (forced) s_forced.reset();
    s_generated = generated;
    s_levelName = levelName;
    // The generator restarts from the seed just chosen, so what is drawn from here on depends on
    // that number alone and can be repeated from it.
    eng::Random::Seed(s_current);
    return s_current;
}

// Goes back to the start of the current run's sequence, so draws made since Begin no longer shift
// the ones that follow.
void RunSeed::Reseed() {
    eng::Random::Seed(s_current);
}

std::string RunSeed::CurrentTrackCode() {
    return s_generated ? TrackCode::Encode(s_current) : std::string();
}

// --- content digest -----------------------------------------------------------------------------

namespace {

// FNV-1a: xor the byte in, then multiply, wrapping at 64 bits. The running hash is passed in, so
// several pieces can be chained. The unsigned loop variable keeps bytes above 127 from being
// sign-extended.
uint64_t Fnv(std::string_view bytes, uint64_t hash) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

}  // namespace

// The map sorts the files by their relative path with forward slashes, so neither the order of the
// directory walk nor the place of the folder changes the digest. Names are hashed along with the
// bytes, so renaming a file changes the digest too.
uint64_t ContentDigest(const std::filesystem::path& contentDir) {
    std::error_code ec;
    std::map<std::string, std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (ext != ".json" && ext != ".txt") continue;
        files[it->path().lexically_relative(contentDir).generic_string()] = it->path();
    }
    uint64_t hash = 14695981039346656037ull;
    for (const auto& [name, path] : files) {
        hash = Fnv(name, hash);
        const eng::FileRead read = eng::AtomicFile::Read(path);
        hash = Fnv(read.bytes, hash);
    }
    return hash;
}

uint64_t CurrentContentDigest() {
    static std::filesystem::path computedFor;
    static uint64_t digest = 0;
    const std::filesystem::path dir = eng::Application::contentPath();
    // The files are read once per content folder; an edit inside the same folder is not noticed
    // while the program runs. An empty path is not cached and is computed at each call.
    if (computedFor != dir || computedFor.empty()) {
        computedFor = dir;
        digest = ContentDigest(dir);
    }
    return digest;
}

// The counterpart of ReplayPlayer::ApplyCar: a field added here has to be set there too, or a
// replay drives with the player's own value. Without loaded game data the defaults of ReplayCar
// are returned.
ReplayCar CurrentReplayCar() {
    ReplayCar car;
    const GameDatas* d = CurrentPlayContent().datas;
    if (!d) return car;
    car.car = d->selectedCar();
    car.carLevel = d->selectedCarLevel();
    car.body = d->selectedBody();
    car.wheel = d->selectedWheel();
    car.flag = d->selectedFlag();
    car.fx = d->selectedFx();
    car.levelsDone = d->totalLevelDoneCount();
    car.opponentNation = d->lastRndOpponentNationIndex();
    car.homeNation = d->selectedNationIndex();
    return car;
}

// --- ghost path ---------------------------------------------------------------------------------

namespace {
// "CRGP", the version of the game's runs, the pose count, the poses (x, y,
// angle as floats), an FNV-1a 64 check of everything before it. The ghost
// paths of the first version began "CRGH" and had no version byte.
constexpr char kGhostMagic[4] = {'C', 'R', 'G', 'P'};
constexpr char kUnversionedGhostMagic[4] = {'C', 'R', 'G', 'H'};
constexpr size_t kGhostHeader = 9;  // magic, version, count
}  // namespace

// Needs five bytes at most, and only four for the unversioned ghost, which is recognised by its
// magic alone. Ghost paths and replays share Replay::kVersion, so raising it makes both kinds
// stale. Short or foreign bytes give false: they count as damaged, not as another version.
bool RecordedByOtherVersion(std::string_view bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kUnversionedGhostMagic, 4) == 0) return true;
    const bool versioned = bytes.size() >= 5 && (std::memcmp(bytes.data(), kGhostMagic, 4) == 0 ||
                                                 std::memcmp(bytes.data(), Replay::kMagic, 4) == 0);
    return versioned && static_cast<uint8_t>(bytes[4]) != Replay::kVersion;
}

// Numbers are copied in the machine's own byte order, as Decode copies them back. A path of 600
// poses takes 9 + 600 * 12 + 8 = 7217 bytes.
std::string GhostPath::Encode() const {
    std::string out(kGhostMagic, 4);
    out.push_back(static_cast<char>(Replay::kVersion));
    const uint32_t n = static_cast<uint32_t>(poses.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    for (const GhostPose& p : poses) {
        const float v[3] = {p.x, p.y, p.angle};
        out.append(reinterpret_cast<const char*>(v), sizeof v);
    }
    // Computed before it is appended, so it covers everything from the magic to the last pose and
    // not itself.
    const uint64_t check = Fnv(out, 14695981039346656037ull);
    out.append(reinterpret_cast<const char*>(&check), sizeof check);
    return out;
}

std::optional<GhostPath> GhostPath::Decode(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::optional<GhostPath>();
    };
    // The order of the checks picks the message. The size comes first, before anything is hashed,
    // and the version comes before the check value, so a file of another version is reported as
    // that and not as damaged.
    if (bytes.size() > kMaxBytes) return fail("it is larger than a ghost path can be");
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kUnversionedGhostMagic, 4) == 0)
        return fail(
            "it was recorded by an older version of the game, whose runs do not play "
            "out the same here");
    if (bytes.size() < kGhostHeader + 8 || std::memcmp(bytes.data(), kGhostMagic, 4) != 0)
        return fail("it is not a ghost path");
    if (const uint8_t version = static_cast<uint8_t>(bytes[4]); version != Replay::kVersion)
        return fail(OtherRunVersionReason(version, "ghost path"));
    uint64_t check = 0;
    std::memcpy(&check, bytes.data() + bytes.size() - 8, 8);
    if (check != Fnv(bytes.substr(0, bytes.size() - 8), 14695981039346656037ull))
        return fail("its bytes are damaged");
    uint32_t n = 0;
    std::memcpy(&n, bytes.data() + 5, 4);
    // The product is taken in 64 bits, since a count of 400,000,000 times 12 would wrap in 32. The
    // test stands before the resize, so a wrong count cannot ask for a huge allocation.
    if (static_cast<uint64_t>(n) * 12 != bytes.size() - kGhostHeader - 8)
        return fail("its length does not match");
    GhostPath path;
    path.poses.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        float v[3];
        // Copied rather than cast, as the poses begin at byte 9 and need not be aligned for
        // floats. Pose 2 begins at 9 + 24 = 33.
        std::memcpy(v, bytes.data() + kGhostHeader + 12 * static_cast<size_t>(i), sizeof v);
        path.poses[i] = {v[0], v[1], v[2]};
    }
    return path;
}

// Keys may hold characters that do not belong in a file name, so all but letters, digits, '_' and
// '-' become '-'. With the extension ".ghost", "RandomLevel@AB" gives "best-RandomLevel-AB.ghost".
std::string BestRunFileName(const std::string& levelKey, const char* extension) {
    std::string name = "best-";
    for (char c : levelKey) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        name += plain ? c : '-';
    }
    return name + extension;
}

// --- recorder -----------------------------------------------------------------------------------

namespace {

constexpr size_t kReservedEvents = 4096;
// 18000 poses, five minutes at 60 frames a second. Up to that length the path does not have to
// reallocate during play; a longer run still grows it.
constexpr size_t kReservedPoses = 60 * 60 * 5;

CarController* PlayerCar() {
    const GameManager* gm = GameManager::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    return level ? level->vehicle() : nullptr;
}

/// A best run file of `levelKey` in the data folder is of another version
/// of the game's runs (only the first bytes are read).
bool StaleBestRunFile(const std::string& levelKey) {
    // One stale file of the two is enough. A missing file, or one shorter than five bytes, fails
    // the read and is passed over.
    for (const char* extension : {".ghost", ".replay"}) {
        std::ifstream in(eng::DataFolder::File(BestRunFileName(levelKey, extension)),
                         std::ios::binary);
        char head[5] = {};
        if (in.read(head, sizeof head) && RecordedByOtherVersion({head, sizeof head})) return true;
    }
    return false;
}

// The recorder and the player both take the hash here from within OnLevelEnd, so the two numbers
// describe the same moment of a run.
uint64_t WorldHash() {
    return eng::Physics2D::ActiveWorld().StateHash();
}

}  // namespace

std::string HashHex(uint64_t value) {
    // 16 digits and the terminator. The zero padding keeps the width fixed: 255 becomes
    // "00000000000000ff".
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

void LevelRunRecorder::Awake() {
    s_instance = this;
    m_replay.events.reserve(kReservedEvents);
    m_path.reserve(kReservedPoses);
    m_created = GameManager::OnLevelCreated.Add([this](Level& level) { OnLevelCreated(level); });
    m_start = GameManager::OnLevelStart.Add([this] { OnStart(); });
    m_end = GameManager::OnLevelEnd.Add([this](bool won) { OnResult(won); });
}

void LevelRunRecorder::OnDestroy() {
    // A newer recorder may have taken the pointer already, so only its own entry is cleared.
    if (s_instance == this) s_instance = nullptr;
}

// Resets the state of one run; a frame of -1 means "not reached yet". RunSeed::Begin has to have
// run for this level, because the name, seed and track code are taken from it here.
// m_recordWritten is not reset, so it goes on counting for the whole life of the recorder.
void LevelRunRecorder::OnLevelCreated(Level&) {
    m_createdFrame = eng::Time::gameFrameCount();
    m_startFrame = m_endFrame = -1;
    m_started = m_resulted = m_failedOnce = m_won = m_newBest = m_staleBestRun = false;
    m_touchDown = false;
    m_replay.events.clear();
    m_path.clear();
    m_replay.contentDigest = CurrentContentDigest();
    m_replay.levelName = RunSeed::currentLevelName();
    m_replay.generated = RunSeed::currentGenerated();
    m_replay.seed = RunSeed::current();
    m_replay.outcome = ReplayOutcome::None;
    m_replay.startFrame = m_replay.resultFrame = 0;
    m_replay.resultStateHash = 0;
    m_trackCode = RunSeed::CurrentTrackCode();
    m_levelKey = LevelRecords::KeyFor(m_replay.levelName, m_trackCode);
    m_previousBest.reset();
}

void LevelRunRecorder::OnStart() {
    // A start without a created level, or a second start of the same one, is ignored; otherwise
    // the start frame would move in the middle of a run.
    if (m_createdFrame < 0 || m_started) return;
    m_started = true;
    m_startFrame = eng::Time::gameFrameCount();
    m_startTime = eng::Time::timeAsDouble();
    m_replay.startFrame = m_startFrame - m_createdFrame;
    // The car is read at the start and not at creation, so a choice made between the two is the
    // one recorded.
    m_replay.car = CurrentReplayCar();
    // A snapshot from before the run. BookWin overwrites the stored best later, and Summary still
    // needs the old one to compare with.
    if (const auto best = LevelRecords::Current().Best(m_levelKey))
        m_previousBest = best->bestSeconds;
    m_staleBestRun = !ReplayPlayer::Instance() && StaleBestRunFile(m_levelKey);
    if (m_staleBestRun)
        eng::LogWarning("The best run of " + m_levelKey +
                        " in the data folder was recorded by an older version of the game, "
                        "whose runs do not play out the same: its ghost is not shown, and the "
                        "next run won here takes its place (the best time stays)");
    LateUpdate();  // the pose at the start
    if (!ReplayPlayer::Instance() && LevelRecords::Current().ghostsEnabled()) SpawnGhost();
}

void LevelRunRecorder::Update() {
    // Events are kept from creation on, even before the start, and end with the first result,
    // because that is where the replay ends. The pose path may go on after it.
    if (m_createdFrame < 0 || m_resulted) return;
    // The drive finger as the car reads it (a tap-to-toggle drive is kept as
    // the finger it makes, so the replay plays the same with the plain hold).
    const DriveFinger::Change change = DriveFinger::ThisFrame();
    if (change == DriveFinger::Change::None) return;
    // The frame is relative to creation: a finger that goes down at game frame 112 in a level
    // created at 100 is stored as {12, true}.
    m_replay.events.push_back(
        {eng::Time::gameFrameCount() - m_createdFrame, change == DriveFinger::Change::Down});
}

void LevelRunRecorder::LateUpdate() {
    if (!m_started || m_endFrame >= 0) return;
    // The offset from the start is also the index of the pose. OnStart calls in with offset 0, so
    // the regular call in the same frame finds one pose and returns. A frame in which the game
    // count stands still adds nothing either.
    const int64_t k = eng::Time::gameFrameCount() - m_startFrame;
    if (k < static_cast<int64_t>(m_path.size())) return;  // this frame is in already
    const CarController* car = PlayerCar();
    const eng::Rigidbody2D* body = car ? car->rigidBody.get() : nullptr;
    if (!body) {
        // Without a car the last pose is repeated, which keeps one entry per frame and so keeps
        // index and frame in step.
        m_path.push_back(m_path.empty() ? GhostPose{} : m_path.back());
        return;
    }
    const eng::Vec2 p = body->position();
    m_path.push_back({p.x, p.y, body->rotation()});
}

// Can run more than once in a level. The first result closes the replay, but only a win closes the
// run, as a failure may be followed by a respawn. Created at frame 0, started at 100, failed at
// 900 and won at 1500, the replay says failed at 900, while the booked time is 1400 frames.
void LevelRunRecorder::OnResult(bool won) {
    if (!m_started || m_endFrame >= 0) return;
    if (!m_resulted) {
        m_resulted = true;
        m_replay.resultFrame = eng::Time::gameFrameCount() - m_createdFrame;
        m_replay.outcome = won ? ReplayOutcome::Won : ReplayOutcome::Failed;
        m_replay.resultStateHash = WorldHash();
        eng::LogInfo("Level run " + m_levelKey + " " + ToString(m_replay.outcome) + " at frame " +
                     std::to_string(m_replay.resultFrame) + " (stateHash " +
                     HashHex(m_replay.resultStateHash) + ")");
        if (!recordPath.empty() && !m_recordWritten) {
            // Set before the write, so recordPath receives the first result only, and a failed
            // write is not tried again in later levels.
            m_recordWritten = true;
            const std::string bytes = m_replay.Encode();
            if (eng::AtomicFile::Write(recordPath, bytes)) {
                eng::LogInfo("Replay written to " + recordPath.string() + " (" +
                             std::to_string(bytes.size()) + " bytes)");
                OnRecorded.Raise(recordPath);
            } else {
                eng::LogError("The replay cannot be written to " + recordPath.string() +
                              "; check that its folder exists and can be written");
            }
        }
    }
    if (!won) {
        m_failedOnce = true;  // a checkpoint respawn may go on with the run
        return;
    }
    m_won = true;
    m_endFrame = eng::Time::gameFrameCount();
    m_endTime = eng::Time::timeAsDouble();
    // The end and the win are already set above, so the summary shows the time of a replayed run
    // as well.
    if (ReplayPlayer::Instance()) return;  // a replay books nothing
    m_newBest = LevelRecords::Current().BookWin(m_levelKey, m_endTime - m_startTime,
                                                m_endFrame - m_startFrame, m_trackCode);
    // Either reason is enough. When only the files were stale, the ghost kept now may be slower
    // than the stored best time.
    if (!keepBestRuns || !(m_newBest || m_staleBestRun)) return;
    if (!m_newBest)
        eng::LogInfo("This run of " + m_levelKey +
                     " takes the place of the best run recorded by an older version of the "
                     "game (the best time stays)");
    KeepBestRun();
    m_staleBestRun = false;
}

GhostCar* LevelRunRecorder::ghost() const {
    return m_ghost.get();
}

void LevelRunRecorder::SpawnGhost() {
    GameManager* gm = GameManager::Instance();
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    if (!level || m_staleBestRun) return;  // a stale ghost was logged at the start
    const std::filesystem::path file = eng::DataFolder::File(BestRunFileName(m_levelKey, ".ghost"));
    const eng::FileRead read = eng::AtomicFile::Read(file, GhostPath::kMaxBytes);
    // No file is the normal case for a level without a kept run and is not logged. A file that
    // exists but does not decode gets a warning; the level is played without a ghost in both
    // cases.
    if (read.status == eng::ReadStatus::Missing) return;
    std::string error;
    std::optional<GhostPath> path =
        read.ok() ? GhostPath::Decode(read.bytes, &error) : std::nullopt;
    if (!path) {
        eng::LogWarning("The ghost of the best run in " + file.string() + " cannot be shown: " +
                        (error.empty() ? std::string("it cannot be read") : error));
        return;
    }
    // Counted before the path is moved into the ghost, since the log line below still needs the
    // number.
    const size_t frames = path->poses.size();
    m_ghost = GhostCar::Spawn(*level, std::move(*path), m_startFrame);
    if (m_ghost)
        eng::LogInfo("The ghost of the best run of " + m_levelKey + " drives along (" +
                     std::to_string(frames) + " frames)");
}

// The ghost takes the whole path, respawns included. The replay cannot, because its events end at
// the first failure. After a failed attempt the old replay is therefore removed, or it would stay
// beside a ghost of a different run.
void LevelRunRecorder::KeepBestRun() {
    if (!eng::DataFolder::EnsureReady()) return;
    GhostPath ghost;
    ghost.poses = m_path;
    eng::AtomicFile::Write(eng::DataFolder::File(BestRunFileName(m_levelKey, ".ghost")),
                           ghost.Encode());
    const std::filesystem::path replayFile =
        eng::DataFolder::File(BestRunFileName(m_levelKey, ".replay"));
    if (m_failedOnce)
        eng::AtomicFile::Remove(replayFile);  // a run with a respawn is no replay of the best
    else
        eng::AtomicFile::Write(replayFile, m_replay.Encode());
}

// Fills in as much as the run has reached: nothing before a level, only the keys before the start,
// then the time up to now, and the fixed time after a win. After a failure the time keeps running,
// since only a win sets m_endFrame.
RunTimeSummary LevelRunRecorder::Summary() const {
    RunTimeSummary s;
    if (m_createdFrame < 0) return s;
    s.levelKey = m_levelKey;
    s.trackCode = m_trackCode;
    if (!m_started) return s;
    const bool ended = m_endFrame >= 0;
    s.frames = (ended ? m_endFrame : eng::Time::gameFrameCount()) - m_startFrame;
    s.seconds = (ended ? m_endTime : eng::Time::timeAsDouble()) - m_startTime;
    s.finished = m_won;
    s.previousBest = m_previousBest;
    // With a previous best of 31.5, a run of 30.2 is a new best and becomes bestSeconds, while
    // 33.0 leaves 31.5. With neither a win nor an earlier best, bestSeconds is 0.
    s.newBest = m_won && (!m_previousBest || s.seconds < *m_previousBest);
    s.bestSeconds = s.newBest ? s.seconds : m_previousBest.value_or(0.0);
    return s;
}

RunTimeSummary LastRunTime() {
    const LevelRunRecorder* recorder = LevelRunRecorder::Instance();
    return recorder ? recorder->Summary() : RunTimeSummary{};
}

// Has to run before the level to be recorded is created, as recorder and player learn of it
// through events only. The recorder reads recordPath and keepBestRuns when a result comes, so
// setting them after AddComponent is early enough.
void InstallLevelRuns(const LevelRunsSetup& setup) {
    eng::GameObject* runs = eng::GameObject::Create("LevelRuns");
    eng::SceneManager::DontDestroyOnLoad(runs);
    auto* recorder = runs->AddComponent<LevelRunRecorder>();
    recorder->recordPath = setup.recordPath;
    recorder->keepBestRuns = setup.keepBestRuns;
    if (setup.replay)
        runs->AddComponent<ReplayPlayer>(*setup.replay, eng::Application::isHeadless() ? 0.f : 3.f);
}

// --- replay player ------------------------------------------------------------------------------

ReplayRead ReadReplayFile(const std::filesystem::path& path) {
    // Gives back either a replay or an error, never both: each failing path leaves the replay
    // empty and names the file.
    ReplayRead read;
    const eng::FileRead file = eng::AtomicFile::Read(path, Replay::kMaxBytes);
    switch (file.status) {
        case eng::ReadStatus::Ok:
            break;
        case eng::ReadStatus::Missing:
            read.error = "the replay " + path.string() + " does not exist";
            return read;
        case eng::ReadStatus::TooLarge:
            read.error = "the replay " + path.string() + " is larger than a replay can be (over " +
                         std::to_string(Replay::kMaxBytes) + " bytes)";
            return read;
        case eng::ReadStatus::Failed:
            read.error = "the replay " + path.string() + " cannot be read";
            return read;
    }
    read = DecodeReplay(file.bytes);
    if (!read.replay) {
        read.error = "the replay " + path.string() + " cannot be played: " + read.error;
        return read;
    }
    const uint64_t here = CurrentContentDigest();
    // The seed and the finger repeat a run only on the same content, so a replay from other
    // content is refused here instead of being played and then reported as different.
    if (read.replay->contentDigest != here) {
        read.error = "the replay " + path.string() +
                     " was recorded with other game content (content digest " +
                     HashHex(read.replay->contentDigest) + ", this game's is " + HashHex(here) +
                     "): its run would not be the same here";
        read.replay.reset();
    }
    return read;
}

void ReplayPlayer::Awake() {
    s_instance = this;
    s_exitStatus = 0;
    // Nobody sees or presses the screens of a headless replay: their layout
    // is only needed where the replayed finger goes down or up.
    if (eng::Application::isHeadless())
        if (eng::UiModule* ui = eng::UiModule::TryGet()) {
            ui->SetLayoutForPressesOnly(true);
            m_quickLayout = true;
        }
    // The recorded car is applied once the game data has loaded, so it replaces the loaded choices
    // and is not overwritten by them.
    m_loaded = GameDatas::onLoadComplete.Add([this] { ApplyCar(); });
    // Until this sets m_createdFrame, BeforeFrame, Update and OnResult do nothing, so levels
    // played earlier pass without being judged.
    m_created = GameManager::OnLevelCreated.Add([this](Level& level) {
        // The first level of the recorded template is the replayed one.
        if (m_createdFrame >= 0 || level.displayName() != replay.levelName) return;
        m_createdFrame = eng::Time::gameFrameCount();
        m_wallStart = std::chrono::steady_clock::now();
    });
    m_end = GameManager::OnLevelEnd.Add([this](bool won) { OnResult(won); });
    // The seed has to be waiting before RunSeed::Begin runs for the recorded level, or that level
    // draws a random one.
    RunSeed::ForceNext(static_cast<uint32_t>(replay.seed), replay.levelName);
}

void ReplayPlayer::OnDestroy() {
    // Switched back only when this player switched it on.
    if (m_quickLayout)
        if (eng::UiModule* ui = eng::UiModule::TryGet()) ui->SetLayoutForPressesOnly(false);
    if (s_instance == this) s_instance = nullptr;
}

void ReplayPlayer::ApplyCar() const {
    GameDatas* d = CurrentPlayContent().datas;
    if (!d) return;
    const ReplayCar& c = replay.car;
    d->SetSelectedCar(c.car);
    std::vector<int32_t> levels = d->carLevels();
    // The list grows just far enough to hold the recorded car: index 4 with two entries resizes it
    // to five, the new ones 0 until the level is stored. A negative index leaves the list alone.
    if (c.car >= 0) {
        if (levels.size() <= static_cast<size_t>(c.car))
            levels.resize(static_cast<size_t>(c.car) + 1, 0);
        levels[static_cast<size_t>(c.car)] = c.carLevel;
    }
    d->SetCarLevels(std::move(levels));
    d->SetSelectedBody(c.body);
    d->SetSelectedWheel(c.wheel);
    d->SetSelectedFlag(c.flag);
    d->SetSelectedFx(c.fx);
    d->SetTotalLevelDoneCount(c.levelsDone);
    d->SetLastRndOpponentNationIndex(c.opponentNation);
    d->SetSelectedNationIndex(c.homeNation);
}

// Has to be called ahead of each frame, so that the fake touch is there when the car reads the
// finger. The game count still shows the last frame then, hence the added 1, which is dropped when
// the time scale is 0 and the count will not move. With a count of 150 and creation at 100, the
// events of frame 51 are sent.
void ReplayPlayer::BeforeFrame() {
    ReplayPlayer* self = s_instance;
    if (!self || self->m_createdFrame < 0 || self->m_finished) return;
    // The frame about to run, counted from the level's creation.
    const int64_t frame =
        eng::Time::gameFrameCount() + (eng::Time::timeScale() > 0.f ? 1 : 0) - self->m_createdFrame;
    const auto& events = self->replay.events;
    while (self->m_next < events.size() && events[self->m_next].frame <= frame) {
        const ReplayEvent& e = events[self->m_next++];
        if (e.frame < frame) continue;  // already past (cannot happen in a whole run)
        // m_holding makes touches strictly alternate: a second down or an up without a down sends
        // nothing.
        if (e.down && !self->m_holding) {
            eng::FakeInput::TouchBegin(kReplayFinger, eng::Input::screenCenter());
            self->m_holding = true;
        } else if (!e.down && self->m_holding) {
            eng::FakeInput::TouchEnd(kReplayFinger);
            self->m_holding = false;
        }
    }
}

// Starts the level at its recorded frame, ends a run that brings no result, and quits after the
// verdict. With a recorded result at frame 1500, it gives up at frame 1621.
void ReplayPlayer::Update() {
    if (m_finished) {
        // Unscaled time goes on while the game is paused, so the delay still runs out. Clearing
        // m_quitAt makes Quit a single call.
        if (m_quitAt >= 0.f && eng::Time::unscaledTime() >= m_quitAt) {
            m_quitAt = -1.f;
            eng::Application::Quit();
        }
        return;
    }
    if (m_createdFrame < 0) return;
    const int64_t frame = eng::Time::gameFrameCount() - m_createdFrame;
    GameManager* gm = GameManager::Instance();
    // The recorded frame is the earliest start. If the game is not in the menu by then, the start
    // waits for it and the delay is logged.
    if (!m_started && frame >= replay.startFrame && gm && gm->gameState == GameState::InMenu) {
        m_started = true;
        if (frame != replay.startFrame)
            eng::LogWarning("The replayed level started " +
                            std::to_string(frame - replay.startFrame) + " frames late");
        const MainSceneOptions& options = mainSceneOptions();
        if (options.startLevel)
            options.startLevel();
        else
            gm->StartLevel();
    }
    // No result where the recording had one (and a little more): it went another way.
    if (frame > replay.resultFrame + 120)
        Finish(false, std::string("no result by frame ") + std::to_string(frame) +
                          " where the recording " + ToString(replay.outcome) + " at frame " +
                          std::to_string(replay.resultFrame));
}

void ReplayPlayer::OnResult(bool won) {
    if (m_finished || m_createdFrame < 0) return;
    const int64_t frame = eng::Time::gameFrameCount() - m_createdFrame;
    const uint64_t hash = WorldHash();
    const ReplayOutcome outcome = won ? ReplayOutcome::Won : ReplayOutcome::Failed;
    const std::string got = std::string(ToString(outcome)) + " at frame " + std::to_string(frame) +
                            ", stateHash " + HashHex(hash);
    // All three have to agree. The hash catches a run that ends the same way in the same frame
    // with the physics in another state. A recorded failure that fails again in the same way
    // counts as played as recorded.
    if (outcome == replay.outcome && frame == replay.resultFrame && hash == replay.resultStateHash)
        Finish(true, got + ", as recorded");
    else
        Finish(false, got + "; the recording " + ToString(replay.outcome) + " at frame " +
                          std::to_string(replay.resultFrame) + ", stateHash " +
                          HashHex(replay.resultStateHash));
}

void ReplayPlayer::Finish(bool asRecorded, const std::string& verdict) {
    // Set first of all, so that no more fake touches or later results are handled; a finger still
    // held is then lifted, as BeforeFrame will not do it any more.
    m_finished = true;
    if (m_holding) eng::FakeInput::TouchEnd(kReplayFinger);
    m_holding = false;
    s_exitStatus = asRecorded ? 0 : 1;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    const int64_t frames = eng::Time::gameFrameCount() - m_createdFrame;
    char speed[160];
    // Play time assumes 60 frames a second: 3600 frames are 60 s of play, and in 0.5 s of wall
    // time that is 120 x real time. A wall time of 0 prints 0 instead of dividing by it.
    std::snprintf(speed, sizeof speed,
                  "Replay played %lld frames (%.1f s of play) in %.3f s of wall time: %.0f x real "
                  "time",
                  static_cast<long long>(frames), static_cast<double>(frames) / 60.0, wall,
                  wall > 0.0 ? static_cast<double>(frames) / 60.0 / wall : 0.0);
    eng::LogInfo(speed);
    if (asRecorded)
        eng::LogInfo("Replay of " + replay.levelName + ": " + verdict);
    else
        eng::LogError("Replay of " + replay.levelName + " went another way: " + verdict);
    // Without a delay the program is asked to quit at once; otherwise Update does it when m_quitAt
    // is reached.
    if (quitDelay <= 0.f)
        eng::Application::Quit();
    else
        m_quitAt = eng::Time::unscaledTime() + quitDelay;
}

}  // namespace game
