#pragma once
// Missions: an item whose claim type is Mission carries a goal over the
// player's saved stats (levels won, tournaments won, nations conquered,
// ranking points, days in a row with a launch). CheckMissions unlocks every
// mission item whose goal is met and that the player does not own yet, and
// queues it to be announced; the queue is kept in "missions.json" in the
// data folder (the save file's format stays as it is), so an unlock made
// just before a quit is still announced at the next start. An item unlocks
// once: an owned item is never queued again, and a goal met on an older save
// unlocks at the first check. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/enums.h"
#include "app/mission_goal.h"
#include "app/unlockable_content.h"

namespace game {

class GameDatas;
struct SavedDatas;

/// Where a player stands on a goal: `value` is the stat held at `count`
/// (so "12/30" never reads "31/30").
struct MissionProgress {
    uint64_t value = 0;
    uint64_t count = 1;
    bool met = false;
};

/// The stat's value in the record.
uint64_t MissionStatValue(const SavedDatas& record, MissionStat stat);
MissionProgress ProgressOf(const SavedDatas& record, const MissionGoal& goal);

/// One catalogue item, by kind and index.
struct ItemRef {
    UnlockableContentType type = UnlockableContentType::BODY;
    int index = -1;
    bool operator==(const ItemRef&) const = default;
};

/// The queue of mission items unlocked and not yet shown to the player.
class MissionAnnouncements {
  public:
    static constexpr std::string_view kFileName = "missions.json";

    /// The queue kept in the data folder (read again after the folder changed).
    static MissionAnnouncements& Shared();

    const std::vector<ItemRef>& pending() const { return m_pending; }
    bool empty() const { return m_pending.empty(); }
    /// Appends `item` unless it is queued already, and writes the file.
    void Add(ItemRef item);
    /// Takes `item` off the queue (it has been shown) and writes the file.
    void Remove(ItemRef item);
    /// Reads the file again; a missing or unreadable file is an empty queue
    /// (the items themselves are in the save file, so nothing is lost).
    void Load();

  private:
    void Save() const;
    void Sync();
    std::vector<ItemRef> m_pending;
    uint32_t m_generation = 0;
    bool m_loaded = false;
};

/// Unlocks the mission items whose goal `datas` meets and that are not owned,
/// saves the result at once and queues them in `queue`; returns them.
std::vector<ItemRef> CheckMissions(GameDatas& datas, MissionAnnouncements& queue);

}  // namespace game
