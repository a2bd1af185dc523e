#pragma once
// The persisted player record and its save file "product.sav" in the data
// folder: an MS-NRBF stream whose only object is a string holding the record
// as compact JSON, members in field order. Writing replaces the file
// atomically and keeps the previous good copy as "product.sav.bak"; reading
// falls back to that copy when the main file is missing or unreadable. No
// player's bytes are ever deleted: an unreadable file is moved aside, a bad
// member falls back to its default alone, and out-of-range selections are
// repaired and saved. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Item counts of the five catalogues, indexed by UnlockableContentType
/// (BODY, WHEEL, FLAG, FX, CAR).
using CatalogueSizes = std::array<std::size_t, 5>;

/// value + step, held at the type's maximum instead of overflowing.
template <class T>
constexpr T AddSaturated(T value, T step) {
    constexpr T top = std::numeric_limits<T>::max();
    if (step > 0 && value > top - step) return top;
    return static_cast<T>(value + step);
}

struct SavedDatas {
    static constexpr std::string_view FILENAME = "product.sav";
    /// Longest player name kept, in characters (code points); longer names
    /// are cut when read or set.
    static constexpr std::size_t kMaxPlayerNameChars = 24;
    /// Longest list kept when reading; with these caps a record stays far
    /// below the 1 MiB stream limit.
    static constexpr std::size_t kMaxListEntries = 4096;

    // Persisted in this order (the JSON member order of the file).
    uint32_t lastApplicationLaunchTime =
        0;  ///< Unix s of the last launch or return to the foreground
    uint32_t consecutiveDaysLaunches = 0;     ///< consecutive calendar days with a launch
    uint32_t lastApplicationQuitTime = 0;     ///< Unix s of the last pause or quit
    uint32_t firstApplicationLaunchTime = 0;  ///< Unix s of the first launch; set once
    uint32_t sessionCount = 0;                ///< +1 at every start-up
    uint32_t lifetimeCollect = 0;             ///< persisted only
    int32_t rateboxShown = 0;                 ///< rating prompt counter
    uint64_t softCurrency = 0;                ///< coins
    uint64_t hardCurrency = 0;                ///< diamonds
    static constexpr const char* kDefaultPlayerName = "自己";
    std::string playerName = kDefaultPlayerName;  ///< UTF-8 display name
    uint64_t playerRank = 1;                      ///< points: +1 classic win, +3 tournament win
    int32_t selectedNationIndex = -1;             ///< home nation, −1 = not chosen
    int32_t recentNationDefeated =
        -1;  ///< nation newly conquered by the last tournament win, −1 = none
    std::vector<int32_t> nationsDefeated;          ///< conquered nation indices
    uint32_t tournamentCooldownRemainingTime = 0;  ///< Unix s when the tournament cooldown ends
    bool tournamentIsUnlocked = false;
    bool garageIsUnlocked = false;
    int32_t lastRndOpponentNationIndex = -1;  ///< opponent nation of the next tournament, −1 = none
    uint64_t tournamentDoneCount = 0;         ///< tournament races won
    uint32_t lastDailyGiftDate = 0;  ///< Unix s when the daily gift was last taken or refused
    int32_t selectedBody = 0;
    std::vector<int32_t> unlockedBodies;  ///< [0] after repair
    int32_t selectedWheel = 0;
    std::vector<int32_t> unlockedWheels;
    int32_t selectedFlag = 0;
    std::vector<int32_t> unlockedFlags;
    int32_t selectedFx = 0;
    std::vector<int32_t> unlockedFxs;
    int32_t selectedCar = 0;
    std::vector<int32_t> unlockedCars;
    std::vector<int32_t> carLevels;      ///< upgrade level per car index; one per car after repair
    int32_t levelProgression = 0;        ///< index of the next classic level
    int32_t postGameLevelDoneCount = 0;  ///< levels won after the authored list was used up
    int32_t totalLevelDoneCount = 0;     ///< classic levels won
    int32_t levelGiftProgression = 0;    ///< level-gift gauge progress
    bool haveCompleteTutorial = false;   ///< persisted only

    bool operator==(const SavedDatas&) const = default;

    /// The data folder followed by "/product.sav".
    static std::filesystem::path path();

    /// The record as one compact JSON object, members in field order,
    /// playerName as raw UTF-8.
    std::string ToJson() const;
    /// Overwrites `record` member by member from a JSON object: missing members
    /// keep their value, unknown members are ignored, `\u` escapes and raw
    /// UTF-8 are both accepted. A member whose value has the wrong type or
    /// range keeps its value too and is named in `warnings`; so is a name or
    /// list cut to its cap. False (with `error` set) only for text that is not
    /// a JSON object.
    static bool ReadJson(std::string_view json, SavedDatas& record, std::string* error = nullptr,
                         std::vector<std::string>* warnings = nullptr);

    /// The save file's bytes for this record (MS-NRBF stream of ToJson()).
    std::string ToStream() const;
    /// A default record overwritten from a save file's bytes; false for an
    /// unreadable stream (with `error` saying why). Bytes after a complete
    /// stream are ignored with a warning.
    static bool FromStream(std::string_view stream, SavedDatas& record,
                           std::string* error = nullptr,
                           std::vector<std::string>* warnings = nullptr);

    /// Reads the file, or its backup when the file is missing or unreadable,
    /// repairs the record, writes it back normalised and returns it; a
    /// repaired default record when there is nothing readable. An unreadable
    /// file is moved aside (never deleted) and where it went is logged.
    static SavedDatas LoadDatas(const CatalogueSizes& catalogues);
    /// The same for catalogues of `count` items each (tests and tools).
    static SavedDatas LoadDatas(std::size_t count) {
        return LoadDatas(CatalogueSizes{count, count, count, count, count});
    }
    /// Writes the record to the file (atomic replace, previous readable copy
    /// kept as ".bak"). False, logged once, when the data folder is unusable,
    /// a folder stands where the file belongs or the write failed.
    static bool SaveDatas(const SavedDatas& record);

    /// The cloud source of the record. It answers at once, synchronously,
    /// with no record.
    static void LoadCloudDatas(const std::function<void(std::optional<SavedDatas>)>& onLoaded);

    /// Repair: empty owned lists become [0], carLevels is padded with zeros to
    /// `carCount` entries (never shortened).
    void UpdateSaveDatas(std::size_t carCount);
    /// A selected item outside its catalogue becomes the first owned item of
    /// that kind that is in the catalogue (else item 0); each change is named
    /// in `warnings`. True when something changed.
    bool RepairSelections(const CatalogueSizes& catalogues,
                          std::vector<std::string>* warnings = nullptr);

    /// `name` cut to kMaxPlayerNameChars code points, each byte that is not
    /// part of valid UTF-8 replaced by U+FFFD, so the name can always be saved.
    static std::string CappedPlayerName(std::string_view name);
};

}  // namespace game
