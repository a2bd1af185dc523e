#pragma once
// A driver for automation that plays through the engine's injected input,
// exactly as a finger would: "hold" keeps the finger down while a level is
// played; "smart" also lifts it in the air whenever the chassis is turned
// nose-up from the ground below by more than a few degrees, so the car lands
// on its wheels. It lifts and presses again when the game waits for a new
// touch (after a restart or a respawn). Frame handler, main thread; lives in
// the persistent scene.

#include <optional>
#include <string_view>

#include "engine/core/component.h"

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

    BotMode mode = BotMode::Smart;

    /// Whether the bot's finger is down now.
    bool holding() const { return m_holding; }
    /// The smart rule for one car: true to hold the finger down.
    static bool WantsThrottle(const CarController& car);

    void Update() override;
    void OnDisable() override;

  private:
    void Press();
    void Release();

    bool m_holding = false;
    int m_heldFrames = 0;  // frames since the press
    // A press reaches the car's frame handler within two frames (the touch
    // begins at the next input poll; the car may run before the bot).
    static constexpr int kFramesToSeeATouch = 2;
};

}  // namespace game
