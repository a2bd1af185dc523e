/*
 * Keeps one best time and a win count per level key in memory and mirrors them to a JSON file.
 * Current() owns the shared instance and fills it from the data folder. BookWin and
 * SetGhostsEnabled change the memory first and then write the whole file, but only when the
 * instance has a path. FromJson is the one judge of a records file: it decides what a load
 * accepts, and it also checks the bytes of a save.
 */
#include "level/level_records.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace game {

LevelRecords& LevelRecords::Current() {
    static LevelRecords records;
    static uint32_t generation = 0;
    static bool loaded = false;
    // A new generation means another data folder, so the records are read again. The static object
    // is refilled in place: references handed out earlier stay valid but then show the new
    // folder's records.
    if (!loaded || generation != eng::DataFolder::Generation()) {
        loaded = true;
        generation = eng::DataFolder::Generation();
        records = LevelRecords();
        records.m_path = eng::DataFolder::File(kFileName);
        records.Load(records.m_path);
    }
    return records;
}

std::string LevelRecords::KeyFor(std::string_view levelName, std::string_view trackCode) {
    std::string key(levelName);
    if (!trackCode.empty()) {
        key += '@';
        key += trackCode;
    }
    return key;
}

std::optional<LevelRecord> LevelRecords::Best(std::string_view levelKey) const {
    const auto it = m_records.find(levelKey);
    // An entry whose bestFrames is 0, which a file may hold, counts as having no best yet.
    if (it == m_records.end() || it->second.bestFrames <= 0) return std::nullopt;
    return it->second;
}

bool LevelRecords::BookWin(std::string_view levelKey, double seconds, int64_t frames,
                           std::string_view trackCode) {
    auto it = m_records.find(levelKey);
    if (it == m_records.end()) it = m_records.emplace(std::string(levelKey), LevelRecord{}).first;
    LevelRecord& record = it->second;
    ++record.wins;
    // Frames decide, not seconds, because whole numbers compare exactly. Against a best of 1800
    // frames, a run of 1800 only adds a win, while 1799 replaces the best.
    const bool newBest = record.bestFrames <= 0 || frames < record.bestFrames;
    if (newBest) {
        record.bestSeconds = seconds;
        record.bestFrames = frames;
        record.trackCode = std::string(trackCode);
    }
    if (!m_path.empty() && eng::DataFolder::EnsureReady()) Save(m_path);
    return newBest;
}

void LevelRecords::SetGhostsEnabled(bool enabled) {
    m_ghosts = enabled;
    if (!m_path.empty() && eng::DataFolder::EnsureReady()) Save(m_path);
}

std::string LevelRecords::ToJson() const {
    nlohmann::ordered_json j;
    j["version"] = 1;
    j["ghosts"] = m_ghosts;
    j["levels"] = nlohmann::ordered_json::object();
    for (const auto& [key, r] : m_records) {
        nlohmann::ordered_json level;
        level["bestSeconds"] = r.bestSeconds;
        level["bestFrames"] = r.bestFrames;
        level["wins"] = r.wins;
        if (!r.trackCode.empty()) level["trackCode"] = r.trackCode;
        j["levels"][key] = level;
    }
    return j.dump(2) + "\n";
}

// Everything is read into a local map first, so a failure at any level entry leaves the current
// records and the ghost switch as they were.
bool LevelRecords::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    const auto levels = j.find("levels");
    if (levels == j.end() || !levels->is_object()) return fail("no \"levels\" object");
    std::map<std::string, LevelRecord, std::less<>> read;
    for (const auto& [key, value] : levels->items()) {
        if (!value.is_object()) return fail("/levels/" + key + " is not an object");
        LevelRecord r;
        const auto seconds = value.find("bestSeconds");
        const auto frames = value.find("bestFrames");
        // Frames must be written as a whole number: 1800 passes, 1800.0 is refused and with it the
        // whole file.
        if (seconds == value.end() || !seconds->is_number() || frames == value.end() ||
            !frames->is_number_integer())
            return fail("/levels/" + key + " needs bestSeconds and bestFrames");
        r.bestSeconds = seconds->get<double>();
        r.bestFrames = frames->get<int64_t>();
        if (!std::isfinite(r.bestSeconds) || r.bestSeconds < 0.0 || r.bestFrames < 0)
            return fail("/levels/" + key + " holds a negative or endless time");
        if (const auto wins = value.find("wins"); wins != value.end() && wins->is_number_integer())
            r.wins = std::max(0, wins->get<int>());
        if (const auto code = value.find("trackCode"); code != value.end() && code->is_string())
            r.trackCode = code->get<std::string>();
        read.emplace(key, std::move(r));
    }
    m_records = std::move(read);
    const auto ghosts = j.find("ghosts");
    // A missing switch, or one that is not a boolean, reads as on.
    m_ghosts = ghosts == j.end() || !ghosts->is_boolean() || ghosts->get<bool>();
    return true;
}

bool LevelRecords::Load(const std::filesystem::path& path) {
    // The check parses into a throwaway instance, so a main file that fails it leaves nothing
    // behind before the backup is tried.
    const eng::FileLoad load = eng::AtomicFile::ReadWithFallback(
        path, [](std::string_view bytes) { return LevelRecords().FromJson(bytes); }, kMaxFileBytes);
    if (load.source == eng::FileSource::None) {
        // A missing file is the ordinary first start and stays silent. Only a file that exists but
        // does not read is moved away, so the next Save cannot replace it.
        if (load.mainExists) {
            eng::LogWarning("The best times in " + path.string() +
                            " cannot be read; that file is kept aside and best times start anew");
            eng::AtomicFile::MoveAside(path);
        }
        return false;
    }
    return FromJson(load.bytes);
}

bool LevelRecords::Save(const std::filesystem::path& path) const {
    return eng::AtomicFile::Write(
        path, ToJson(), eng::AtomicFile::Backup::Keep,
        [](std::string_view bytes) { return LevelRecords().FromJson(bytes); });
}

}  // namespace game
