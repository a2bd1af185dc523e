#pragma once
// The player data store: the saved record (save file) and the settings record
// (preferences store), typed properties over both, the dirty flag, loading,
// repair and saving, and the rules over the item catalogues (equipped items,
// ownership, random draws, unlocks, upgrades, the "something to buy" tests).
// Every setter and every changing rule marks the store dirty; SaveDatas writes
// only a dirty store. The application manager decides when to save, except
// that every booked result (a level won or failed, an unlock, an upgrade, a
// reward) is saved at once through SaveResult, so a crash, a kill or a power
// cut right after it loses nothing. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/player_pref_datas.h"
#include "app/saved_datas.h"
#include "app/unlockable_content.h"
#include "engine/core/event.h"

namespace game {

// A property over a field of the saved record: getter `name()` and setter
// `SetName(value)`, which marks the store dirty.
#define GAME_SAVED_PROPERTY(Type, name, Name) \
    Type name() const {                       \
        return m_savedDatas.name;             \
    }                                         \
    void Set##Name(Type value) {              \
        m_savedDatas.name = std::move(value); \
        m_dirty = true;                       \
    }
#define GAME_SAVED_LIST_PROPERTY(name, Name)     \
    const std::vector<int32_t>& name() const {   \
        return m_savedDatas.name;                \
    }                                            \
    void Set##Name(std::vector<int32_t> value) { \
        m_savedDatas.name = std::move(value);    \
        m_dirty = true;                          \
    }

/// One random draw: the item and its index in its catalogue.
struct UnlockableDraw {
    UnlockableContentPtr item;
    int index = -1;
};

class GameDatas {
  public:
    /// The store works on this configuration and catalogue; both must outlive it.
    GameDatas(const GameConfig& config, const GameAssets& assets);

    /// Raised once the saved record is in place after start-up loading.
    static inline eng::Event<> onLoadComplete;
    /// Raised with the newly equipped item when the equipped item of a kind changes.
    static inline eng::Event<const UnlockableContentPtr&> onEquipUnlockableContentAction;
    /// Raised with the selected car item when its upgrades must be applied to
    /// the car of the current level (UpgradeCars, TryCars). The player's car
    /// controller subscribes while it lives and calls its SetupCarUpgrades.
    static inline eng::Event<const UnlockableContentPtr&> onApplyCarUpgrades;
    /// Raised with (type, index) when UnlockContent adds an item the player did not own.
    static inline eng::Event<UnlockableContentType, int> onContentUnlocked;

    // --- loading and saving -------------------------------------------------
    /// Start-up loading: settings from the preferences store, then the saved
    /// record (cloud source, else the file); raises onLoadComplete.
    void LoadDatas();
    /// True once LoadDatas has put the saved record in place.
    bool isLoaded() const { return m_loaded; }
    /// Re-applies the audio settings to the mixer, then clears dirty.
    void LoadSettings();
    /// When dirty: writes the save file and the preference keys, then clears
    /// dirty (it stays set when the save file could not be written, so the
    /// next save tries again). Does nothing before LoadDatas, so the
    /// constructed defaults never replace the player's file.
    void SaveDatas();
    /// Saves at once after a booked result; does nothing before LoadDatas.
    /// One save is a small atomic file replace (about a millisecond). True
    /// when the store is saved (clean) afterwards.
    bool SaveResult();

    bool dirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    /// The records themselves, for changes in place (set dirty afterwards).
    SavedDatas& savedDatas() { return m_savedDatas; }
    const SavedDatas& savedDatas() const { return m_savedDatas; }
    const PlayerPrefDatas& playerPrefDatas() const { return m_playerPrefDatas; }

    // --- properties -----------------------------------------------------------
    GAME_SAVED_PROPERTY(uint32_t, firstApplicationLaunchTime, FirstApplicationLaunchTime)
    GAME_SAVED_PROPERTY(uint32_t, lastApplicationQuitTime, LastApplicationQuitTime)
    GAME_SAVED_PROPERTY(uint32_t, lastApplicationLaunchTime, LastApplicationLaunchTime)
    GAME_SAVED_PROPERTY(uint32_t, sessionCount, SessionCount)
    GAME_SAVED_PROPERTY(uint32_t, consecutiveDaysLaunches, ConsecutiveDaysLaunches)
    GAME_SAVED_PROPERTY(uint64_t, softCurrency, SoftCurrency)
    GAME_SAVED_PROPERTY(uint64_t, hardCurrency, HardCurrency)
    std::string playerName() const { return m_savedDatas.playerName; }
    /// Cut to SavedDatas::kMaxPlayerNameChars characters.
    void SetPlayerName(std::string value);
    GAME_SAVED_PROPERTY(uint64_t, playerRank, PlayerRank)
    GAME_SAVED_PROPERTY(uint64_t, tournamentDoneCount, TournamentDoneCount)
    GAME_SAVED_PROPERTY(int32_t, selectedNationIndex, SelectedNationIndex)
    GAME_SAVED_PROPERTY(int32_t, recentNationDefeated, RecentNationDefeated)
    GAME_SAVED_LIST_PROPERTY(nationsDefeated, NationsDefeated)
    GAME_SAVED_PROPERTY(uint32_t, tournamentCooldownRemainingTime, TournamentCooldownRemainingTime)
    GAME_SAVED_PROPERTY(bool, tournamentIsUnlocked, TournamentIsUnlocked)
    GAME_SAVED_PROPERTY(bool, garageIsUnlocked, GarageIsUnlocked)
    GAME_SAVED_PROPERTY(int32_t, lastRndOpponentNationIndex, LastRndOpponentNationIndex)
    GAME_SAVED_PROPERTY(int32_t, selectedBody, SelectedBody)
    GAME_SAVED_LIST_PROPERTY(unlockedBodies, UnlockedBodies)
    GAME_SAVED_PROPERTY(int32_t, selectedWheel, SelectedWheel)
    GAME_SAVED_LIST_PROPERTY(unlockedWheels, UnlockedWheels)
    GAME_SAVED_PROPERTY(int32_t, selectedFlag, SelectedFlag)
    GAME_SAVED_LIST_PROPERTY(unlockedFlags, UnlockedFlags)
    GAME_SAVED_PROPERTY(int32_t, selectedFx, SelectedFx)
    GAME_SAVED_LIST_PROPERTY(unlockedFxs, UnlockedFxs)
    GAME_SAVED_PROPERTY(int32_t, selectedCar, SelectedCar)
    GAME_SAVED_LIST_PROPERTY(unlockedCars, UnlockedCars)
    GAME_SAVED_LIST_PROPERTY(carLevels, CarLevels)
    GAME_SAVED_PROPERTY(int32_t, levelProgression, LevelProgression)
    GAME_SAVED_PROPERTY(int32_t, postGameLevelDoneCount, PostGameLevelDoneCount)
    GAME_SAVED_PROPERTY(int32_t, totalLevelDoneCount, TotalLevelDoneCount)
    GAME_SAVED_PROPERTY(int32_t, levelGiftProgression, LevelGiftProgression)
    GAME_SAVED_PROPERTY(bool, haveCompleteTutorial, HaveCompleteTutorial)
    GAME_SAVED_PROPERTY(uint32_t, lifetimeCollect, LifetimeCollect)
    GAME_SAVED_PROPERTY(int32_t, rateboxShown, RateboxShown)

    /// The upgrade level of the selected car (0 when carLevels lacks the entry).
    int32_t selectedCarLevel() const;

    bool enableOENotifications() const { return m_playerPrefDatas.enableOENotifications; }
    void SetEnableOENotifications(bool value);
    /// No other effect: callers switch the haptics library themselves.
    bool isVibrationActive() const { return m_playerPrefDatas.vibrationActive; }
    void SetIsVibrationActive(bool value);
    /// Also sets the mixer's "Master" to 0 dB (true) or −80 dB (false).
    bool isSoundActive() const { return m_playerPrefDatas.soundActive; }
    void SetIsSoundActive(bool value);
    /// Also sets the mixer's "Music" to value × 80 − 80 dB.
    float musicVolume() const { return m_playerPrefDatas.musicVolume; }
    void SetMusicVolume(float value);
    /// Also sets the mixer's "Sfx" to value × 80 − 80 dB.
    float sfxVolume() const { return m_playerPrefDatas.sfxVolume; }
    void SetSfxVolume(float value);

    // --- catalogue access -------------------------------------------------------
    const std::vector<UnlockableContentPtr>& GetUnlockableContentArray(
        UnlockableContentType type) const;
    /// nullptr (logged once) for an index outside the catalogue.
    UnlockableContentPtr GetUnlockableContent(UnlockableContentType type, int index) const;
    const std::vector<int32_t>& GetUnlockableContentSaveArray(UnlockableContentType type) const;
    /// The item's position in the catalogue of its own kind; −1 if it is not in it.
    int GetContentIndex(const UnlockableContentPtr& item) const;
    int GetContentIndex(const UnlockableContentScriptable* item) const;

    // --- equipped items -----------------------------------------------------------
    UnlockableContentPtr GetCurrentUnlockableContent(UnlockableContentType type) const;
    /// Stores the equipped index, marks dirty, raises onEquipUnlockableContentAction.
    void SetCurrentUnlockableContent(UnlockableContentType type, int index);

    // --- ownership ----------------------------------------------------------------
    /// Whether the owned list of the kind holds index (claimType plays no part).
    bool IsContentUnlocked(UnlockableContentType type, int index, ClaimType claimType) const;
    bool IsContentUnlocked(const UnlockableContentPtr& item) const;

    // --- random draws (cars are never drawn) --------------------------------------
    /// Items of the kind that are Shop items and not owned.
    int RandomUnlockableContentRemainingCount(UnlockableContentType type) const;
    /// True when BODY, WHEEL, FLAG or FX has an item left to draw.
    bool HasRandomUnlockableContentRemaining() const;
    /// Draws a kind among those with items left, then an item of it.
    UnlockableContentPtr SelectRandomUnlockableContent() const;
    /// Draws k uniformly in [0, remainingCount) (0 = count it) and returns the
    /// (k+1)-th drawable item of the kind in catalogue order.
    UnlockableDraw SelectRandomUnlockableContent(UnlockableContentType type,
                                                 int remainingCount) const;
    /// The (k+1)-th drawable item of the kind: the walk of a draw for a given k.
    UnlockableDraw PickDrawableContent(UnlockableContentType type, int k) const;
    /// Draws as above and unlocks the drawn index.
    UnlockableContentPtr UnlockRandomUnlockableContent(UnlockableContentType type,
                                                       int remainingCount);

    // --- changes --------------------------------------------------------------------
    /// Appends index to the owned list of the kind; false if already owned.
    bool UnlockContent(UnlockableContentType type, int index);
    /// carLevels[carIndex] + 1, marks dirty, then raises onApplyCarUpgrades.
    void UpgradeCars(int carIndex);
    /// Raises onApplyCarUpgrades without changing data.
    void TryCars();
    /// lastDailyGiftDate = now (Unix s), marks dirty.
    void UpdateLastDailyGiftDate();

    // --- predicates ---------------------------------------------------------------------
    /// Tournaments unlocked and the stored cooldown end is not in the future.
    bool HasTournamentAvailable() const;
    /// Coins cover the shop's draw price for a kind with items left.
    bool HasShopPurchaseAvailable() const;
    /// Coins cover the cheapest car or upgrade on offer.
    bool HasGaragePurchaseAvailable() const;

  private:
    std::vector<int32_t>* OwnedList(UnlockableContentType type);
    int32_t* SelectedIndex(UnlockableContentType type);
    void SetMixer(std::string_view parameter, float decibels) const;
    void OnCloudDatasLoaded(std::optional<SavedDatas> record);

    const GameConfig* m_config;
    const GameAssets* m_assets;
    SavedDatas m_savedDatas;
    PlayerPrefDatas m_playerPrefDatas;
    bool m_dirty = false;
    bool m_loaded = false;
};

#undef GAME_SAVED_PROPERTY
#undef GAME_SAVED_LIST_PROPERTY

}  // namespace game
