#pragma once
// The persisted player record and its save file "product.sav" in the data
// folder: an MS-NRBF stream whose only object is a string holding the record
// as compact JSON, members in field order. Writing replaces the file
// atomically and keeps the previous good copy as "product.sav.bak"; reading
// falls back to that copy when the main file is unreadable. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct SavedDatas {
    static constexpr std::string_view FILENAME = "product.sav";

    // Persisted in this order (the JSON member order of the file).
    uint32_t lastApplicationLaunchTime = 0;   ///< Unix s of the last launch or return to the foreground
    uint32_t consecutiveDaysLaunches = 0;     ///< consecutive calendar days with a launch
    uint32_t lastApplicationQuitTime = 0;     ///< Unix s of the last pause or quit
    uint32_t firstApplicationLaunchTime = 0;  ///< Unix s of the first launch; set once
    uint32_t sessionCount = 0;                ///< +1 at every start-up
    uint32_t lifetimeCollect = 0;             ///< persisted only
    int32_t rateboxShown = 0;                 ///< rating prompt counter
    uint64_t softCurrency = 0;                ///< coins
    uint64_t hardCurrency = 0;                ///< diamonds
    std::string playerName = "自己";          ///< UTF-8 display name
    uint64_t playerRank = 1;                  ///< points: +1 classic win, +3 tournament win
    int32_t selectedNationIndex = -1;         ///< home nation, −1 = not chosen
    int32_t recentNationDefeated = -1;        ///< nation newly conquered by the last tournament win, −1 = none
    std::vector<int32_t> nationsDefeated;     ///< conquered nation indices
    uint32_t tournamentCooldownRemainingTime = 0;  ///< Unix s when the tournament cooldown ends
    bool tournamentIsUnlocked = false;
    bool garageIsUnlocked = false;
    int32_t lastRndOpponentNationIndex = -1;  ///< opponent nation of the next tournament, −1 = none
    uint64_t tournamentDoneCount = 0;         ///< tournament races won
    uint32_t lastDailyGiftDate = 0;           ///< Unix s when the daily gift was last taken or refused
    int32_t selectedBody = 0;
    std::vector<int32_t> unlockedBodies;      ///< [0] after repair
    int32_t selectedWheel = 0;
    std::vector<int32_t> unlockedWheels;
    int32_t selectedFlag = 0;
    std::vector<int32_t> unlockedFlags;
    int32_t selectedFx = 0;
    std::vector<int32_t> unlockedFxs;
    int32_t selectedCar = 0;
    std::vector<int32_t> unlockedCars;
    std::vector<int32_t> carLevels;           ///< upgrade level per car index; one per car after repair
    int32_t levelProgression = 0;             ///< index of the next classic level
    int32_t postGameLevelDoneCount = 0;       ///< levels won after the authored list was used up
    int32_t totalLevelDoneCount = 0;          ///< classic levels won
    int32_t levelGiftProgression = 0;         ///< level-gift gauge progress
    bool haveCompleteTutorial = false;        ///< persisted only

    bool operator==(const SavedDatas&) const = default;

    /// The data folder followed by "/product.sav".
    static std::filesystem::path path();

    /// The record as one compact JSON object, members in field order,
    /// playerName as raw UTF-8.
    std::string ToJson() const;
    /// Overwrites `record` member by member from a JSON object: missing members
    /// keep their value, unknown members are ignored, `\u` escapes and raw
    /// UTF-8 are both accepted. False (with `error` set) for text that is not
    /// a JSON object or a member whose value has the wrong type or range; the
    /// record may then be partly overwritten.
    static bool ReadJson(std::string_view json, SavedDatas& record, std::string* error = nullptr);

    /// The save file's bytes for this record (MS-NRBF stream of ToJson()).
    std::string ToStream() const;
    /// A default record overwritten from a save file's bytes; false for an
    /// unreadable stream (with `error` saying why).
    static bool FromStream(std::string_view stream, SavedDatas& record, std::string* error = nullptr);

    /// Reads the file (or its backup), writes it back normalised, and returns
    /// the repaired record; a default record when there is nothing readable.
    /// An unreadable file is deleted. `carCount` is the size of the car catalogue.
    static SavedDatas LoadDatas(std::size_t carCount);
    /// Writes the record to the file (atomic replace, previous copy kept as
    /// ".bak"). False, logged, when the data folder is unusable or the write failed.
    static bool SaveDatas(const SavedDatas& record);

    /// The cloud source of the record. It answers at once, synchronously,
    /// with no record.
    static void LoadCloudDatas(const std::function<void(std::optional<SavedDatas>)>& onLoaded);

    /// Repair: empty owned lists become [0], carLevels is padded with zeros to
    /// `carCount` entries (never shortened).
    void UpdateSaveDatas(std::size_t carCount);
};

}  // namespace game
