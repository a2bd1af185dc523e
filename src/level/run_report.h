#pragma once
// The run report of automation: counts the levels won and failed in this run
// and, when the program quits, writes one JSON object to a file: the state of
// play, the level index, wins and failures, the level's coins, the player's
// coins, the frames run, the simulated seconds and the current panel and
// popup of the screens; what the run earned (coins in and out, videos
// watched, items unlocked) and one entry per level result. Lives in the persistent
// scene; writes from its quit handler (before the scenes are torn down).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace game {

/// One opponent of a race as the report lists it.
struct OpponentReportData {
    std::string nickname;   ///< the name on its label
    int nation = -1;        ///< index of its label's flag in the nation list
    int rank = 0;           ///< race position from 1
    bool finished = false;  ///< it has crossed the finish line
};

/// One finished level of the run (each result, a continue's second result too).
struct LevelResultReport {
    std::string level;   ///< the level's template name
    bool won = false;
    double seconds = 0.0;   ///< simulated time from the level's start to this result
    uint64_t coins = 0;     ///< coins its result screen paid (0 for a failure)
    std::string stateHash;  ///< every physics body at this result (hex), as a replay checks it
};

struct RunReportData {
    std::string gameState = "InMenu";  ///< the GameState name
    int levelIndex = -1;        ///< the game manager's current level index (−1 without one)
    std::string levelName;      ///< the live level's template name
    int levelsWon = 0;          ///< in this run
    int levelsFailed = 0;       ///< in this run
    int levelCoins = 0;         ///< the live level's currencyCount
    uint64_t softCurrency = 0;  ///< the player's coins
    int64_t frames = 0;
    double simSeconds = 0.0;                    ///< scaled game time since start, s
    std::string panel;                          ///< class of the current panel ("" without screens)
    std::string popup;                          ///< class of the shown popup ("" when none)
    int raceRank = 0;                           ///< the player's race position (0 outside races)
    std::vector<OpponentReportData> opponents;  ///< in race order, leader first
    /// The live level's track: a digest of its ground curve keys and of the
    /// names and start positions of what stands on the terrain (the same
    /// track gives the same digest), its key count and the obstacle
    /// patterns a generated track used.
    std::string trackDigest;
    int trackKeys = 0;
    int trackPatterns = 0;
    /// Hex digest of every physics body's position, angle and velocity in
    /// the active scene at the time of the report: the same content, save,
    /// seed and bot give the same digest.
    std::string stateHash;
    /// Coins added to and taken from the balance during the run (rewards,
    /// purchases): their difference is the balance's change.
    uint64_t coinsEarned = 0;
    uint64_t coinsSpent = 0;
    int videosWatched = 0;  ///< rewarded videos watched to the end
    int itemsUnlocked = 0;  ///< items the player newly owns
    std::vector<LevelResultReport> results;

    /// One JSON object with the members above.
    std::string ToJson() const;
};

class RunReport final : public eng::Component {
  public:
    std::filesystem::path path;  ///< where the report goes

    int levelsWon() const { return m_won; }
    int levelsFailed() const { return m_failed; }
    /// The report as it would be written now.
    RunReportData Snapshot() const;
    /// Writes the report to `path`; false (logged) when it cannot.
    bool Write() const;

    void Awake() override;
    void OnApplicationQuit() override;

  private:
    eng::ScopedConnection m_levelEnd;
    int m_won = 0;
    int m_failed = 0;
    std::vector<eng::ScopedConnection> m_tally;
    uint64_t m_coinsEarned = 0;
    uint64_t m_coinsSpent = 0;
    int m_videosWatched = 0;
    int m_itemsUnlocked = 0;
    double m_levelStartedAt = 0.0;
    std::vector<LevelResultReport> m_results;
};

}  // namespace game
