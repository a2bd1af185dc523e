#pragma once
// Injected input for tests, bots and headless runs: queues touches, mouse
// buttons, keys, gamepad buttons and text that the next InputModule::PollInput
// applies, exactly as if the platform had delivered them (same phases, same
// "press and release in one frame" rule). Needs no SDL at all.
// Positions are window pixels, y down.

#include <string>

#include "engine/input/input.h"

namespace eng {

class FakeInput {
public:
    /// Finger `finger` (any number naming an injected finger) touches at `position`.
    static void TouchBegin(int finger, Vec2 position);
    static void TouchMove(int finger, Vec2 position);
    static void TouchEnd(int finger);
    static void TouchCancel(int finger);
    /// Begin and end in one frame: Began next frame, Ended the frame after.
    static void Tap(Vec2 position, int finger = 0);

    static void MouseDown(int button, Vec2 position);
    static void MouseUp(int button, Vec2 position);
    static void MouseMove(Vec2 position);
    static void MouseWheel(float steps);

    static void KeyDown(Key key);
    static void KeyUp(Key key);
    /// Down and up in one frame.
    static void PressKey(Key key);
    /// The device back key (arrives as Escape).
    static void PressBack() { PressKey(Key::Escape); }

    /// Buttons and sticks of one injected gamepad (connected by its first event).
    static void GamepadButtonDown(GamepadButton button);
    static void GamepadButtonUp(GamepadButton button);
    static void GamepadAxisValue(GamepadAxis axis, float value);
    static void GamepadDisconnect();

    /// Committed text (UTF-8) and IME pre-edit text with its cursor.
    static void Text(const std::string& utf8);
    static void Composition(const std::string& utf8, int cursor);

    /// Focus lost or app sent to the background: every press ends.
    static void ReleaseAll();
};

}  // namespace eng
