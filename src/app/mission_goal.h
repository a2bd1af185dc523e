#pragma once
// A mission item's goal as authored in the catalogue: reach a count of one
// of the player's saved stats. The rules over it are in app/missions.h.

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

/// The saved stat a mission counts (names as written in catalogue.json).
enum class MissionStat : int32_t {
    LevelsWon = 0,         ///< totalLevelDoneCount: classic levels won
    TournamentsWon = 1,    ///< tournamentDoneCount
    NationsConquered = 2,  ///< nationsDefeated, each nation once
    Rank = 3,              ///< playerRank points
    DaysInARow = 4,        ///< consecutiveDaysLaunches
};
inline constexpr std::array<std::string_view, 5> kMissionStatNames = {
    "levelsWon", "tournamentsWon", "nationsConquered", "rank", "daysInARow"};

/// Reach `count` of `stat`.
struct MissionGoal {
    MissionStat stat = MissionStat::LevelsWon;
    uint64_t count = 1;  ///< at least 1
    bool operator==(const MissionGoal&) const = default;
};

}  // namespace game
