#pragma once
// The finger the player's car drives by. By default it is the first touch:
// down while the touch is held. With tap-to-toggle drive (a comfort setting)
// a tap puts it down and the next tap lifts it; letting go of a touch does
// nothing; taps while the car takes no input (menus, the countdown, a
// result) leave it up. A touch that begins while game time stands still (a
// pause) does not put it down. Automated drivers (the driving bots, a replay) hold their touches
// themselves, so for them the finger is the touch whatever the setting.
// Every reader in a frame (the car, the run recorder) gets the same answer,
// whatever their order. Main thread.

#include <cstdint>

namespace game {

class DriveFinger {
  public:
    enum class Change { None, Down, Up };

    /// How the finger changed in this frame (read from the first touch on the
    /// first call of the frame).
    static Change ThisFrame();
    /// The finger is down (after this frame's change, once read).
    static bool held();
    /// Lifts the finger without a change: a new car starts with it up.
    static void Release();

    /// Bots and replays drive with their own held touches.
    static void SetAutomated(bool automated);
    static bool automated();
    /// Taps toggle: the setting is on and no automated driver drives.
    static bool toggles();
};

}  // namespace game
