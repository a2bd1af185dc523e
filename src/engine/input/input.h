#pragma once
// Input: what the player does this frame, read by any component at any time.
// Owns the per-frame touch list (fingers, the left mouse button as one touch,
// Space / Up arrow / gamepad A as one touch at the screen centre), mouse
// buttons, a small set of keys, the "Horizontal" and "Vertical" axes, the
// back key, gamepads and text input (IME composition and committed text).
// The state changes only in phase 1 of a frame (InputModule::PollInput);
// everything here only reads it. Never touches SDL directly: headless runs
// drive it through FakeInput.
//
// Coordinates: window pixels, origin top-left, y down (as SDL reports them).
// ToYUp converts to bottom-left-origin, y-up screen coordinates.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Where a touch comes from.
enum class TouchSource { Finger, Mouse, Keys };

struct Touch {
    int fingerId = 0;                          ///< ≥ 0 fingers (lowest free id), −1 mouse, −2 keys/gamepad
    TouchSource source = TouchSource::Finger;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.f};                        ///< window px, y down
    Vec2 deltaPosition{0.f};                   ///< px moved since the previous frame
};

/// The keys the game and its tools read. Escape is also the device back key.
enum class Key {
    Space, Return, Escape, Backspace, Tab, Delete,
    Up, Down, Left, Right,
    W, A, S, D,
    LeftShift, LeftControl, Backquote,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift,
    P,
    Count
};

enum class GamepadButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };  ///< −1..1, y down as SDL reports

struct TextEvent {
    enum class Type { Committed, Composition };
    Type type = Type::Committed;
    std::string text;  ///< UTF-8
    int cursor = 0;    ///< composition cursor in code points
};

class Input {
public:
    static constexpr int kMouseFingerId = -1;
    static constexpr int kKeysFingerId = -2;
    static constexpr float kStickDeadZone = 0.19f;
    static constexpr float kAxisSensitivity = 3.f;  ///< keyboard axis: units per s towards ±1
    static constexpr float kAxisGravity = 3.f;      ///< keyboard axis: units per s back to 0

    // Touches, oldest first. A touch that begins and ends within one frame
    // reports Began in that frame and Ended in the next.
    static int touchCount();
    /// Touch `index` of this frame; out of range is a programmer error.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Mouse: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();     ///< window px, y down
    static Vec2 mouseScrollDelta();  ///< wheel steps this frame (y > 0 away from the user)

    // Keys.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKey();
    static bool anyKeyDown();
    /// Escape, the device back key or a gamepad's Back button went down this frame.
    static bool GetBackKeyDown();

    /// "Horizontal" (Left/A −1, Right/D +1, left stick x) or "Vertical"
    /// (Down/S −1, Up/W +1, left stick up +1). Keys move the value towards
    /// the target at kAxisSensitivity per s (snapping through 0 on a reversal)
    /// and back at kAxisGravity; the stick counts when it is the larger.
    /// An unknown name logs one error and reads 0.
    static float GetAxis(std::string_view name);
    /// The same without smoothing: −1, 0 or 1 from keys, or the stick value.
    static float GetAxisRaw(std::string_view name);

    // Gamepads (any connected pad).
    static int gamepadCount();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);  ///< the strongest of all pads, after the dead zone
    /// Rumbles every open gamepad (strengths 0..1, duration in ms); false
    /// when none could rumble. The platform haptics call this.
    static bool Rumble(float lowFrequency, float highFrequency, uint32_t durationMs);

    // Text input with IME. While active the platform delivers composition
    // (pre-edit) text and committed text; keys still arrive as keys.
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive();
    /// Where the edited text sits (window px), so the IME candidate list can follow it.
    static void SetTextInputRect(Vec2 position, Vec2 size);
    static const std::string& inputString();        ///< text committed this frame (UTF-8)
    static const std::string& compositionString();  ///< current pre-edit text, empty when none
    static int compositionCursor();
    static const std::vector<TextEvent>& textEvents();  ///< this frame's, in order

    // Screen.
    static Vec2 screenSize();  ///< window px; 1080×1920 until a window reports its size
    static void SetScreenSize(int width, int height);
    static Vec2 screenCenter();
    /// Window px (y down) → bottom-left-origin screen px (y up).
    static Vec2 ToYUp(Vec2 windowPosition);

    /// Forgets every touch, key, button, pad and pending injected event.
    static void Reset();
};

}  // namespace eng
