#pragma once
// Best times per level, kept in "records.json" in the data folder beside the
// save (replaced atomically, the previous file kept as "records.json.bak";
// an unreadable file falls back to the backup and is moved aside, never
// overwritten unread). A level is keyed by its template name; a generated
// track by "RandomLevel@" and its track code, so every shared code has its
// own best time. LevelRunTimes follows the live level's run (start to
// result) and books wins here; the win popup asks it for the run's time
// against the best. Main thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct LevelRecord {
    double bestSeconds = 0.0;  ///< game time from start to finish of the best win
    int64_t bestFrames = 0;    ///< the same in frames
    int wins = 0;              ///< wins booked for the level
    std::string trackCode;     ///< the track code of a generated track ("" otherwise)
};

class LevelRecords {
  public:
    static constexpr const char* kFileName = "records.json";
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    /// The records of the data folder (read on first use and again after
    /// the data folder changed).
    static LevelRecords& Current();

    /// The key of a level: its template name, or "RandomLevel@CODE".
    static std::string KeyFor(std::string_view levelName, std::string_view trackCode);

    std::optional<LevelRecord> Best(std::string_view levelKey) const;
    const std::map<std::string, LevelRecord, std::less<>>& all() const { return m_records; }

    /// Counts a win of `seconds` (`frames`); true when it beats the stored
    /// best (or is the first). Saves at once; a failed save is logged and
    /// the records stay in memory.
    bool BookWin(std::string_view levelKey, double seconds, int64_t frames,
                 std::string_view trackCode = {});

    /// The settings switch of the ghost car (on unless turned off).
    bool ghostsEnabled() const { return m_ghosts; }
    /// Saves at once, as a win does.
    void SetGhostsEnabled(bool enabled);

    /// Reads `path` (falling back to its backup); false when neither reads.
    bool Load(const std::filesystem::path& path);
    /// Writes the records to `path`, keeping the previous file as backup.
    bool Save(const std::filesystem::path& path) const;

    std::string ToJson() const;
    /// Parses the file text; false (with `error`) for anything but a records file.
    bool FromJson(std::string_view text, std::string* error = nullptr);

  private:
    std::map<std::string, LevelRecord, std::less<>> m_records;
    std::filesystem::path m_path;  // where Current() saves ("" for a free instance)
    bool m_ghosts = true;
};

/// The time of the live or last level run against its best.
struct RunTimeSummary {
    std::string levelKey;   ///< "" before any level started
    std::string trackCode;  ///< of a generated track
    double seconds = 0.0;   ///< start to result (or to now while playing)
    int64_t frames = 0;
    bool finished = false;               ///< the run was won
    std::optional<double> previousBest;  ///< the best before this run
    double bestSeconds = 0.0;            ///< the best now (this run's if it is a new best)
    bool newBest = false;                ///< won and faster than the previous best (or first)
};

/// What the win popup shows: the run's time, the level's best, "new best".
RunTimeSummary LastRunTime();

}  // namespace game
