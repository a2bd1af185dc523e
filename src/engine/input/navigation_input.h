#pragma once
// Menu navigation read from the keyboard and gamepads, once a frame after
// the input module polled: a move in one of four directions (arrow keys,
// d-pad, left stick past kStickPress) when it goes down and again while it
// is held (after kRepeatDelay, then every kRepeatInterval of unscaled time;
// SDL's own key repeats are dropped by the input module), Tab / Shift+Tab
// steps, and the submit press (Return, Space, gamepad A) going down and up.
// The back key (Escape, gamepad B and Back) is Input::GetBackKeyDown's.
// Only reads Input; each reader keeps its own hold and repeat state.

#include <array>

namespace eng {

enum class NavDirection { None, Up, Down, Left, Right };

/// What the navigation keys did this frame.
struct NavigationFrame {
    NavDirection move = NavDirection::None;  ///< a press or a repeat this frame
    int tab = 0;                             ///< +1 Tab, −1 Shift+Tab, 0 none
    bool submitDown = false;                 ///< Return, Space or A went down
    bool submitUp = false;                   ///< the last held submit key went up
    bool submitHeld = false;
    /// Any navigation input (a move, a step or a submit press).
    bool any() const { return move != NavDirection::None || tab != 0 || submitDown; }
};

class NavigationInput {
  public:
    static constexpr float kRepeatDelay = 0.4f;      ///< s held before the first repeat
    static constexpr float kRepeatInterval = 0.12f;  ///< s between repeats
    static constexpr float kStickPress = 0.5f;       ///< stick deflection that counts as a press
    static constexpr float kStickRelease = 0.35f;    ///< and below which the press ends

    /// This frame's navigation; `unscaledDt` (s) advances the repeat timers.
    NavigationFrame Read(float unscaledDt);
    /// Ends the repeat of the held direction: it moves again only after it
    /// is released and pressed anew (a new screen does not scroll on).
    void StopRepeat();

  private:
    std::array<bool, 4> m_held{};   // Up, Down, Left, Right last frame
    std::array<bool, 4> m_stick{};  // stick past its press threshold, with hysteresis
    NavDirection m_repeating = NavDirection::None;
    float m_heldFor = 0.f;
    float m_nextRepeat = 0.f;
    bool m_submitHeld = false;
};

}  // namespace eng
