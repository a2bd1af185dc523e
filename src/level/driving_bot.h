#pragma once
// A driver for automation that plays through the engine's injected input,
// exactly as a finger would: "hold" keeps the finger down while a level is
// played; "smart" also lifts it in the air whenever the chassis is turned
// nose-up from the ground below by more than a few degrees, so the car lands
// on its wheels. It lifts and presses again when the game waits for a new
// touch (after a restart or a respawn). As a player would, the smart bot lifts the
// finger for a moment when the car is held but goes nowhere (wedged against
// an obstacle), and leaves a level in which it makes no progress at all for
// a long time, through the HUD's leave button where there is one. Frame
// handler, main thread; lives in the persistent scene.

#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class CarController;

enum class BotMode { Hold, Smart };

/// "hold" or "smart"; nothing for any other text.
std::optional<BotMode> ParseBotMode(std::string_view text);

class DrivingBot final : public eng::Component {
  public:
    /// The injected finger the bot uses.
    static constexpr int kFinger = 7;
    /// Smart mode: lift in the air once the nose is this far above the ground's angle, degrees.
    static constexpr float kNoseUpLimit = 6.f;
    /// How far below the chassis the smart bot looks for the ground, m;
    /// higher up it keeps the nose level.
    static constexpr float kGroundReach = 40.f;
    /// Below this speed with no wheel on the ground the car is not flying
    /// (it floats, or hangs on an obstacle): the smart bot holds, m/s.
    static constexpr float kFloatingSpeed = 1.5f;

    /// Held with no progress (x gained) for this long: lift for kRockBackSeconds, s.
    static constexpr float kWedgedSeconds = 2.f;
    static constexpr float kRockBackSeconds = 2.f;
    /// No progress at all for this long: the bot leaves the level, s of game time.
    static constexpr float kStallSeconds = 30.f;
    /// Progress means the car's best x grew by at least this much, m.
    static constexpr float kProgressStep = 0.5f;

    BotMode mode = BotMode::Smart;
    /// How the bot leaves a stalled level: the HUD installs a press of its
    /// leave button; true when it was pressed. When empty or false the bot
    /// stops the level and goes back home through the game manager, as that
    /// button does.
    static inline std::function<bool()> leaveLevel;
    /// Raised when the bot leaves a stalled level (before it leaves).
    static inline eng::Event<> OnStalledLevelLeft;

    /// Whether the bot's finger is down now.
    bool holding() const { return m_holding; }
    /// The smart rule for one car: true to hold the finger down.
    static bool WantsThrottle(const CarController& car);

    void Update() override;
    void OnDisable() override;

  private:
    void Press();
    void Release();

    /// Progress bookkeeping for one car; true when the bot should lift now
    /// (rocking back off a wedge).
    bool TrackProgress(const CarController& car);
    void LeaveStalledLevel();

    bool m_holding = false;
    eng::Handle<const CarController> m_trackedCar;
    float m_bestX = 0.f;
    double m_lastProgressAt = 0.0;
    double m_rockBackUntil = -1.0;
    int m_heldFrames = 0;  // frames since the press
    // A press reaches the car's frame handler within two frames (the touch
    // begins at the next input poll; the car may run before the bot).
    static constexpr int kFramesToSeeATouch = 2;
};

}  // namespace game
