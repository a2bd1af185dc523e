#pragma once
// What a car needs from the game around it, without the vehicle code seeing
// the level code (the level depends on the vehicle, never the reverse): the
// input gate and play state of the game manager, the race flag, the failure
// report of the current level and the scene's fallback audio listener. The
// game manager implements ICarHost and registers itself with CarHost while it
// lives. Without a host a car treats input as closed and reports nothing.

namespace game {

class ICarHost {
  public:
    virtual ~ICarHost() = default;
    /// The game manager's `canInput`: player input is accepted.
    virtual bool canInput() const = 0;
    /// The game manager's `gameState` is `InGame`.
    virtual bool isInGame() const = 0;
    /// The current level is a tournament level (`isInTournament`).
    virtual bool isInTournament() const = 0;
    /// The stuck rule fired: `OnLevelFailed` of the current level.
    virtual void ReportLevelFailed() = 0;
    /// Switches the scene's fallback audio listener (the player's car turns
    /// it off while it lives, and on again at teardown).
    virtual void SetDefaultAudioListenerEnabled(bool enabled) = 0;
};

/// The registered host. Main thread only.
class CarHost {
  public:
    static ICarHost* Get() { return s_host; }
    static void Set(ICarHost* host) { s_host = host; }
    /// Clears the registration only if `host` is the one registered.
    static void Clear(const ICarHost* host) {
        if (s_host == host) s_host = nullptr;
    }

  private:
    static inline ICarHost* s_host = nullptr;
};

}  // namespace game
