/*
 * Copies the player's settings between a plain record and a key-value store. Loading starts from
 * the record's default values and lets a stored key replace its own field, so an empty store
 * yields the defaults. The 0..1 range of the volumes is applied on load, while saving writes the
 * fields as they are.
 */
#include "app/player_pref_datas.h"

#include <cmath>

#include "engine/platform/preferences.h"

namespace game {

PlayerPrefDatas PlayerPrefDatas::LoadDatas(const eng::Preferences& store) {
    PlayerPrefDatas record;
    auto readBool = [&](std::string_view key, bool& field) {
        if (store.HasKey(key)) field = store.GetInt(key, field ? 1 : 0) != 0;
    };
    auto readFloat = [&](std::string_view key, float& field) {
        if (!store.HasKey(key)) return;
        const float value = store.GetFloat(key, field);
        // NaN fails both comparisons and would pass through the clamp, so it is dropped first and
        // the default stays; 1.7 becomes 1 and -0.2 becomes 0.
        if (!std::isnan(value)) field = value < 0.f ? 0.f : (value > 1.f ? 1.f : value);  // volumes are 0..1
    };
    readBool(PlayerPrefKey::SoundActive, record.soundActive);
    readBool(PlayerPrefKey::VibrationActive, record.vibrationActive);
    readFloat(PlayerPrefKey::MusicVolume, record.musicVolume);
    readFloat(PlayerPrefKey::SfxVolume, record.sfxVolume);
    readBool(PlayerPrefKey::EnableOENotifications, record.enableOENotifications);
    readBool(PlayerPrefKey::FirstTimeOEPopup, record.firstTimeOEPopup);
    return record;
}

void PlayerPrefDatas::SaveDatas(eng::Preferences& store) const {
    store.SetInt(PlayerPrefKey::SoundActive, soundActive ? 1 : 0);
    store.SetInt(PlayerPrefKey::VibrationActive, vibrationActive ? 1 : 0);
    store.SetFloat(PlayerPrefKey::MusicVolume, musicVolume);
    store.SetFloat(PlayerPrefKey::SfxVolume, sfxVolume);
    store.SetInt(PlayerPrefKey::EnableOENotifications, enableOENotifications ? 1 : 0);
    store.SetInt(PlayerPrefKey::FirstTimeOEPopup, firstTimeOEPopup ? 1 : 0);
}

}  // namespace game
