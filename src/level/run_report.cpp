/*
 * Collects what happened during a run and writes it as JSON when the application quits. Awake
 * subscribes to game events, whose handlers raise counters and append an entry for each ended
 * level. Snapshot joins these with the state at the moment it is called, taken from the game
 * manager, the current level, the physics world and the UI. Write saves a fresh snapshot. Events
 * raised before Awake are not counted.
 */
#include "level/run_report.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/atomic_file.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_run.h"
#include "app/application_manager.h"
#include "level/play_content.h"
#include "level/play_tally.h"
#include "ui/framework/ui_driver.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_name_plate.h"
#include "terrain/enviro_spawner.h"

namespace game {

namespace {

/// FNV-1a over the bytes of the track: curve keys, then each placed object's
/// name and spawn position (as recorded when the level was generated).
class TrackDigest {
  public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the bits of the float, so even the smallest difference in a key or position changes
    // the digest.
    void Add(float value) { Add(&value, sizeof value); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    std::string Hex() const { return HashHex(m_hash); }

  private:
    uint64_t m_hash = 14695981039346656037ull;
};

// The digest depends on the order in which the spawner lists keys and placements: the same objects
// listed differently give another one.
void DescribeTrack(EnviroSpawner& spawner, RunReportData& data) {
    TrackDigest digest;
    for (const eng::Keyframe& key : spawner.GetCurve().keys()) {
        digest.Add(key.time);
        digest.Add(key.value);
    }
    for (const EnviroSpawner::Placement& placed : spawner.placements()) {
        digest.Add(placed.name);
        digest.Add(placed.position.x);
        digest.Add(placed.position.y);
    }
    data.trackDigest = digest.Hex();
    data.trackKeys = spawner.GetCurve().length();
    data.trackPatterns = static_cast<int>(spawner.usedPatterns().size());
}

}  // namespace

std::string RunReportData::ToJson() const {
    // Keeps the keys in the order assigned below; the plain json type would sort them.
    nlohmann::ordered_json j;
    j["gameState"] = gameState;
    j["levelIndex"] = levelIndex;
    j["levelName"] = levelName;
    j["levelsWon"] = levelsWon;
    j["levelsFailed"] = levelsFailed;
    j["levelCoins"] = levelCoins;
    j["softCurrency"] = softCurrency;
    j["frames"] = frames;
    j["simSeconds"] = simSeconds;
    j["panel"] = panel;
    j["popup"] = popup;
    j["raceRank"] = raceRank;
    // Made an array first, so a run without opponents gives [] and not a missing key.
    j["opponents"] = nlohmann::ordered_json::array();
    for (const OpponentReportData& o : opponents)
        j["opponents"].push_back({{"nickname", o.nickname},
                                  {"nation", o.nation},
                                  {"rank", o.rank},
                                  {"finished", o.finished}});
    j["trackDigest"] = trackDigest;
    j["trackKeys"] = trackKeys;
    j["trackPatterns"] = trackPatterns;
    j["stateHash"] = stateHash;
    j["coinsEarned"] = coinsEarned;
    j["coinsSpent"] = coinsSpent;
    j["videosWatched"] = videosWatched;
    j["itemsUnlocked"] = itemsUnlocked;
    j["results"] = nlohmann::ordered_json::array();
    for (const LevelResultReport& r : results)
        j["results"].push_back({{"level", r.level},
                                {"won", r.won},
                                {"seconds", r.seconds},
                                {"coins", r.coins},
                                {"stateHash", r.stateHash}});
    return j.dump(2) + "\n";
}

void RunReport::Awake() {
    // The handlers capture this, so their connections are kept in members.
    m_levelEnd = GameManager::OnLevelEnd.Add([this](bool won) {
        ++(won ? m_won : m_failed);
        LevelResultReport result;
        const GameManager* gm = GameManager::Instance();
        if (const Level* level = gm ? gm->currentLevel.get() : nullptr)
            result.level = level->displayName();
        result.won = won;
        result.seconds = eng::Time::timeAsDouble() - m_levelStartedAt;
        // Hashed inside the handler, so it describes the bodies at the result. Snapshot hashes
        // again when called, by which time they may have moved.
        result.stateHash = HashHex(eng::Physics2D::ActiveWorld().StateHash());
        m_results.push_back(std::move(result));
    });
    // Each start overwrites the time, so a result leaves out the wait before it: started at 12.0
    // and ended at 47.5 gives 35.5 seconds.
    m_tally.emplace_back(GameManager::OnLevelStart.Add(
        [this] { m_levelStartedAt = eng::Time::timeAsDouble(); }));
    m_tally.emplace_back(ApplicationManager::onCoinsChange.Add([this](uint64_t from, uint64_t to) {
        // Testing the direction first keeps the unsigned subtraction from wrapping: 100 to 130
        // earns 30, 130 to 50 spends 80.
        if (to > from)
            m_coinsEarned += to - from;
        else
            m_coinsSpent += from - to;
    }));
    m_tally.emplace_back(PlayTally::onLevelRewardPaid.Add([this](uint64_t coins) {
        // Goes to the latest result, so the level's end has to be raised before its payment.
        // Several payments add up; one that comes before any result is left out here.
        if (!m_results.empty()) m_results.back().coins += coins;
    }));
    m_tally.emplace_back(PlayTally::onVideoWatched.Add([this] { ++m_videosWatched; }));
    m_tally.emplace_back(
        GameDatas::onContentUnlocked.Add([this](UnlockableContentType, int) { ++m_itemsUnlocked; }));
}

namespace {

/// Ranks from the level's race order (rearmost first): the leader is rank 1.
void AddRace(const Level& level, RunReportData& data) {
    const int n = static_cast<int>(level.cars.size());
    // Walking from the back meets the leader first, so opponents are listed by rank. With 4 cars,
    // index 3 is rank 1 and index 0 is rank 4.
    for (int i = n - 1; i >= 0; --i) {
        const CarController* car = level.cars[static_cast<size_t>(i)].get();
        // A missing car is skipped but its place still counts, so the cars behind it do not move
        // up a rank.
        if (!car) continue;
        const int rank = n - i;
        if (car == level.vehicle()) {
            data.raceRank = rank;
            continue;
        }
        OpponentReportData o;
        o.rank = rank;
        // Without a plate, as when no opponent hooks are installed, nickname and nation keep their
        // defaults.
        if (const ACarNamePlate* plate = car->fakeId.get()) {
            o.nickname = plate->shownName();
            o.nation = plate->shownNation();
        }
        o.finished = car->hasFinished();
        data.opponents.push_back(std::move(o));
    }
}

}  // namespace

// Whatever has no source keeps its default in RunReportData: without a game manager the game state
// and level fields, without a level the track and race fields.
RunReportData RunReport::Snapshot() const {
    RunReportData data;
    data.levelsWon = m_won;
    data.levelsFailed = m_failed;
    if (const GameManager* gm = GameManager::Instance()) {
        data.gameState = std::string(ToString(gm->gameState));
        data.levelIndex = gm->CurrentLevelIndex();
        if (const Level* level = gm->currentLevel.get()) {
            data.levelName = level->displayName();
            data.levelCoins = level->currencyCount();
            // Outside race mode the rank and the opponents stay at their defaults.
            if (level->isRaceMode()) AddRace(*level, data);
            if (EnviroSpawner* spawner = level->enviroSpawner()) DescribeTrack(*spawner, data);
        }
    }
    if (const GameDatas* datas = CurrentPlayContent().datas)
        data.softCurrency = datas->softCurrency();
    data.frames = eng::Time::frameCount();
    data.simSeconds = eng::Time::timeAsDouble();
    data.stateHash = HashHex(eng::Physics2D::ActiveWorld().StateHash());
    data.coinsEarned = m_coinsEarned;
    data.coinsSpent = m_coinsSpent;
    data.videosWatched = m_videosWatched;
    data.itemsUnlocked = m_itemsUnlocked;
    data.results = m_results;
    data.panel = UiDriver::CurrentPanel();
    data.popup = UiDriver::CurrentPopup();
    return data;
}

bool RunReport::Write() const {
    // Without a path nothing is written or logged.
    if (path.empty()) return false;
    if (!eng::AtomicFile::Write(path, Snapshot().ToJson())) {
        eng::LogError("The run report cannot be written to " + path.string() +
                      "; check that its folder exists");
        return false;
    }
    return true;
}

void RunReport::OnApplicationQuit() {
    // The result can be ignored because Write logs a failed write itself.
    Write();
}

}  // namespace game
