#pragma once
// The player's settings kept in the preferences store, one key per field:
// sound, vibration, the two volumes and two offline-earning flags. Booleans
// are stored as integers (non-zero reads as true), volumes as floats in [0, 1].

#include <string_view>

namespace eng {
class Preferences;
}

namespace game {

/// The fixed key names of the preferences store.
struct PlayerPrefKey {
    static constexpr std::string_view SoundActive = "muM46mbgv4674mblh353";
    static constexpr std::string_view VibrationActive = "kb457hfj343jbj3535l2";
    static constexpr std::string_view SfxVolume = "35ljnmh3546754jkbj078jh";
    static constexpr std::string_view MusicVolume = "387649jvukg3563jv2gvhjkh";
    static constexpr std::string_view EnableOENotifications = "mihsd5fg74df2gh1df5g7h";
    static constexpr std::string_view FirstTimeOEPopup = "sfg57d3g496z8edf32g1sdhs";
};

struct PlayerPrefDatas {
    bool soundActive = true;
    bool vibrationActive = true;
    float sfxVolume = 1.f;    ///< 0..1
    float musicVolume = 1.f;  ///< 0..1
    bool enableOENotifications = false;
    bool firstTimeOEPopup = true;

    bool operator==(const PlayerPrefDatas&) const = default;

    /// A default record; each key present in `store` overrides its field.
    static PlayerPrefDatas LoadDatas(const eng::Preferences& store);
    /// Sets every key in `store` (the caller saves the store).
    void SaveDatas(eng::Preferences& store) const;
};

}  // namespace game
