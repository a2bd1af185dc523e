/*
 * Holds the player's record and settings in memory and moves them between the save file, the
 * preferences store and the audio mixer. LoadDatas fills both records; the setters then change
 * them and set the dirty flag, without which SaveDatas writes nothing. LoadSettings pushes the
 * loaded sound values to the mixer, so it belongs after LoadDatas.
 */
#include "app/game_datas.h"

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace game {

GameDatas::GameDatas(const GameConfig& config, const GameAssets& assets)
    : m_config(&config), m_assets(&assets) {}

void GameDatas::LoadDatas() {
    m_playerPrefDatas = PlayerPrefDatas::LoadDatas(eng::Preferences::Shared());
    // The callback keeps `this`, so the store must stay alive at the same address until it has
    // run.
    SavedDatas::LoadCloudDatas(
        [this](std::optional<SavedDatas> record) { OnCloudDatasLoaded(std::move(record)); });
}

void GameDatas::OnCloudDatasLoaded(std::optional<SavedDatas> record) {
    if (record) {
        m_savedDatas = std::move(*record);
        SavedDatas::SaveDatas(m_savedDatas);
    } else {
        m_savedDatas = SavedDatas::LoadDatas(
            CatalogueSizes{m_assets->unlockableRealistBodyScriptableArray.size(),
                           m_assets->unlockableRealistWheelScriptableArray.size(),
                           m_assets->unlockableRealistFlagScriptableArray.size(),
                           m_assets->unlockableRealistFxScriptableArray.size(),
                           m_assets->unlockableRealistCarScriptableArray.size()});
    }
    // Set before the event, because SaveDatas refuses to write until then and a listener may want
    // to save.
    m_loaded = true;
    onLoadComplete.Raise();
}

void GameDatas::LoadSettings() {
    SetIsSoundActive(isSoundActive());
    SetMusicVolume(musicVolume());
    SetSfxVolume(sfxVolume());
    // The three setters marked the store dirty though no value changed. This also drops the mark
    // of any earlier unsaved change.
    m_dirty = false;
}

void GameDatas::SaveDatas() {
    if (!m_dirty) return;
    if (!m_loaded) {
        eng::LogOnce(
            eng::LogLevel::Warning,
            "Player data changed before it was loaded; not saved, so the save file keeps the "
            "player's progress");
        return;
    }
    const bool saved = SavedDatas::SaveDatas(m_savedDatas);
    eng::Preferences& store = eng::Preferences::Shared();
    m_playerPrefDatas.SaveDatas(store);
    store.Save();
    if (saved) m_dirty = false;
}

// Before loading nothing is written, so the result is true only if nothing has been changed yet.
bool GameDatas::SaveResult() {
    if (m_loaded) SaveDatas();
    return !m_dirty;
}

void GameDatas::SetPlayerName(std::string value) {
    m_savedDatas.playerName = SavedDatas::CappedPlayerName(value);
    m_dirty = true;
}

// With two entries in carLevels, a selectedCar of 2 or -1 gives level 0.
int32_t GameDatas::selectedCarLevel() const {
    const int32_t car = m_savedDatas.selectedCar;
    if (car < 0 || static_cast<size_t>(car) >= m_savedDatas.carLevels.size()) return 0;
    return m_savedDatas.carLevels[static_cast<size_t>(car)];
}

void GameDatas::SetMixer(std::string_view parameter, float decibels) const {
    if (m_assets->audioMixer) m_assets->audioMixer->SetFloat(parameter, decibels);
}

void GameDatas::SetEnableOENotifications(bool value) {
    m_playerPrefDatas.enableOENotifications = value;
    m_dirty = true;
}

void GameDatas::SetIsVibrationActive(bool value) {
    m_playerPrefDatas.vibrationActive = value;
    m_dirty = true;
}

void GameDatas::SetIsSoundActive(bool value) {
    m_playerPrefDatas.soundActive = value;
    SetMixer("Master", value ? 0.f : -80.f);
    m_dirty = true;
}

void GameDatas::SetMusicVolume(float value) {
    m_playerPrefDatas.musicVolume = value;
    // Linear in decibels: 1 gives 0 dB, 0.5 gives -40 dB and 0 gives -80 dB.
    SetMixer("Music", value * 80.f - 80.f);
    m_dirty = true;
}

void GameDatas::SetSfxVolume(float value) {
    m_playerPrefDatas.sfxVolume = value;
    SetMixer("Sfx", value * 80.f - 80.f);
    m_dirty = true;
}

}  // namespace game
