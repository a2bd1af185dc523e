#pragma once
// The comfort and power choices of the settings popup, one preferences key
// each (kept in prefs.json beside the language): reduced motion (screen
// shakes off, full-screen fades cut to a quick cross-fade), tap-to-toggle
// drive (a tap starts driving, the next tap stops) and low-power mode (30
// drawn frames a second, nothing drawn while the window is unseen; the game
// keeps its speed). Every reader asks here, so a change acts at once; the
// setters save the preferences. Main thread.

#include <string_view>

namespace game {

class ComfortSettings {
  public:
    static constexpr std::string_view kReducedMotionPreference = "comfort.reducedMotion";
    static constexpr std::string_view kToggleDrivePreference = "comfort.toggleDrive";
    static constexpr std::string_view kLowPowerPreference = "comfort.lowPower";

    /// The longest full-screen fade with reduced motion, s.
    static constexpr float kReducedFadeSeconds = 0.12f;

    static bool reducedMotion();
    static bool toggleDrive();
    static bool lowPower();

    static void SetReducedMotion(bool on);
    static void SetToggleDrive(bool on);
    static void SetLowPower(bool on);

    /// The factor on a screen shake's amplitude: 0 with reduced motion, else 1.
    static float ShakeScale();
    /// The duration of a full-screen fade authored as `seconds`.
    static float FadeSeconds(float seconds);

    /// Hands the stored choices to the engine (the low-power frame pacing);
    /// at start-up and after the data folder changed.
    static void Apply();
};

}  // namespace game
