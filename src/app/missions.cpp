/*
 * Measures saved stats against mission goals and keeps a stored list of unlocked items still to be
 * shown. CheckMissions goes through the catalogue, asks ProgressOf about each unowned mission
 * item, unlocks through GameDatas and then fills the queue. Add and Remove first call Sync, which
 * reloads the list if the data folder has changed, and then rewrite the whole file when the list
 * changed.
 */
#include "app/missions.h"

#include <algorithm>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_datas.h"
#include "app/saved_datas.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace game {

uint64_t MissionStatValue(const SavedDatas& record, MissionStat stat) {
    switch (stat) {
        case MissionStat::LevelsWon:
            // Clamped before the cast, since a negative count would turn into a huge unsigned
            // number and meet every goal.
            return static_cast<uint64_t>(std::max(record.totalLevelDoneCount, 0));
        case MissionStat::TournamentsWon:
            return record.tournamentDoneCount;
        case MissionStat::NationsConquered: {
            // The set drops repeats and the test drops negative entries: 3, 3, -1, 7 counts as 2.
            std::set<int32_t> nations;
            for (int32_t n : record.nationsDefeated)
                if (n >= 0) nations.insert(n);
            return nations.size();
        }
        case MissionStat::Rank:
            return record.playerRank;
        case MissionStat::DaysInARow:
            return record.consecutiveDaysLaunches;
    }
    return 0;
}

MissionProgress ProgressOf(const SavedDatas& record, const MissionGoal& goal) {
    MissionProgress p;
    // A goal of 0 is treated as 1, otherwise it would be met with nothing done.
    p.count = std::max<uint64_t>(goal.count, 1);
    const uint64_t value = MissionStatValue(record, goal.stat);
    p.met = value >= p.count;
    p.value = std::min(value, p.count);
    return p;
}

// --- the announcement queue ------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// The position of the name becomes the enum value, so kUnlockableContentTypeNames must keep the
// order of the enum.
std::optional<UnlockableContentType> TypeNamed(const std::string& name) {
    for (size_t i = 0; i < kUnlockableContentTypeNames.size(); ++i)
        if (kUnlockableContentTypeNames[i] == name) return static_cast<UnlockableContentType>(i);
    return std::nullopt;
}

}  // namespace

MissionAnnouncements& MissionAnnouncements::Shared() {
    static MissionAnnouncements queue;
    // Runs on each call, not just the first, so a caller never gets the list of an earlier data
    // folder.
    queue.Sync();
    return queue;
}

void MissionAnnouncements::Sync() {
    if (m_loaded && m_generation == eng::DataFolder::Generation()) return;
    Load();
}

void MissionAnnouncements::Load() {
    // Marked as loaded before the read, so a missing or unreadable file is not tried again on
    // every Sync. The list is cleared early too, so the returns below leave it empty.
    m_loaded = true;
    m_generation = eng::DataFolder::Generation();
    m_pending.clear();
    const std::filesystem::path file = eng::DataFolder::File(kFileName);
    const eng::FileRead read = eng::AtomicFile::Read(file, 64u << 10);
    if (read.status == eng::ReadStatus::Missing) return;
    // With exceptions off, a parse error yields a discarded value, which is not an object. The one
    // test below therefore covers a failed read, broken JSON and a wrong layout.
    const Json doc = read.ok() ? Json::parse(read.bytes, nullptr, false) : Json();
    if (!doc.is_object() || !doc.contains("toAnnounce") || !doc["toAnnounce"].is_array()) {
        eng::LogWarning(std::string(kFileName) +
                        " is unreadable; the mission items it listed stay owned, unannounced");
        return;
    }
    for (const Json& entry : doc["toAnnounce"]) {
        // A malformed entry is dropped alone and the rest of the list is kept.
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string() ||
            !entry.contains("index") || !entry["index"].is_number_integer())
            continue;
        const auto type = TypeNamed(entry["kind"].get<std::string>());
        const int64_t index = entry["index"].get<int64_t>();
        // Bounded while still 64 bits wide: 4294967296 would otherwise narrow to 0 and name the
        // first item.
        if (!type || index < 0 || index > 1 << 20) continue;
        const ItemRef item{*type, static_cast<int>(index)};
        if (std::find(m_pending.begin(), m_pending.end(), item) == m_pending.end())
            m_pending.push_back(item);
    }
}

void MissionAnnouncements::Save() const {
    Json list = Json::array();
    for (const ItemRef& item : m_pending)
        list.push_back({{"kind", std::string(ToString(item.type))}, {"index", item.index}});
    const Json doc = {{"toAnnounce", list}};
    // If the folder is not ready, the change stays in memory only.
    if (!eng::DataFolder::EnsureReady()) return;
    eng::AtomicFile::Write(eng::DataFolder::File(kFileName), doc.dump(2) + "\n");
}

void MissionAnnouncements::Add(ItemRef item) {
    Sync();
    if (std::find(m_pending.begin(), m_pending.end(), item) != m_pending.end()) return;
    m_pending.push_back(item);
    Save();
}

void MissionAnnouncements::Remove(ItemRef item) {
    Sync();
    const auto it = std::find(m_pending.begin(), m_pending.end(), item);
    if (it == m_pending.end()) return;
    m_pending.erase(it);
    Save();
}

// --- the check ---------------------------------------------------------------------------------

std::vector<ItemRef> CheckMissions(GameDatas& datas, MissionAnnouncements& queue) {
    std::vector<ItemRef> unlocked;
    for (int kind = 0; kind < kUnlockableContentTypeCount; ++kind) {
        const auto type = static_cast<UnlockableContentType>(kind);
        const auto& items = datas.GetUnlockableContentArray(type);
        for (size_t i = 0; i < items.size(); ++i) {
            const UnlockableContentScriptable& item = *items[i];
            if (item.claimType != ClaimType::Mission || !item.mission) continue;
            const int index = static_cast<int>(i);
            // Ownership is tested before progress, so an item already owned is never reported
            // again.
            if (datas.IsContentUnlocked(type, index, item.claimType)) continue;
            if (!ProgressOf(datas.savedDatas(), *item.mission).met) continue;
            if (!datas.UnlockContent(type, index)) continue;
            eng::LogInfo("Mission done: " + std::string(ToString(type)) + " " +
                         std::to_string(index) + " (" + item.name + ") unlocked");
            unlocked.push_back({type, index});
        }
    }
    if (unlocked.empty()) return unlocked;
    // The record is saved before the queue is written. A stop between the two leaves an owned item
    // unannounced, not an announced item unowned.
    datas.SaveResult();
    for (const ItemRef& item : unlocked) queue.Add(item);
    return unlocked;
}

}  // namespace game
