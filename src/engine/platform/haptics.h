#pragma once
// Haptic feedback: a global on/off switch and the six patterns the game plays.
// On the desktop every played pattern is recorded (tests read the list) and
// handed to an optional rumble callback, which the input module points at a
// gamepad's rumble. While switched off nothing is recorded or played.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace eng {

enum class HapticPattern { Selection, LightImpact, MediumImpact, RigidImpact, Success, Failure };

/// How a pattern feels on a rumble motor pair.
struct RumblePulse {
    float lowFrequency = 0.0f;   ///< 0..1, strength of the large (low-frequency) motor
    float highFrequency = 0.0f;  ///< 0..1, strength of the small (high-frequency) motor
    uint32_t durationMs = 0;     ///< ms
};

class Haptics {
  public:
    using RumbleCallback = std::function<void(HapticPattern, const RumblePulse&)>;

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    /// Plays a pattern when enabled.
    static void Play(HapticPattern pattern);

    /// Patterns played so far, oldest first (only the most recent few
    /// thousand are kept).
    static const std::vector<HapticPattern>& Recorded();
    static void ClearRecorded();

    /// Receives each played pattern; an empty function removes it.
    static void SetRumbleCallback(RumbleCallback callback);

    static RumblePulse RumbleFor(HapticPattern pattern);
    static std::string_view Name(HapticPattern pattern);
};

}  // namespace eng
