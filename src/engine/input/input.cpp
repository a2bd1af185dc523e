/*
 * Answers input queries from the shared InputState, whose touches, buttons and axes are brought up
 * to date by RunFrame. Calls that need the platform (rumble, text input, the number of real
 * gamepads) go through optional hooks; without a hook they do nothing or report false or zero, so
 * the same calls work headless. Starting or stopping text input, setting the screen size and Reset
 * write to the state at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/internal/input_state.h"

namespace eng {
namespace {

internal::InputState& S() { return internal::State(); }

bool ValidMouse(int button) { return button >= 0 && button < internal::kMouseButtonCount; }

/// 0 Horizontal, 1 Vertical, −1 unknown (logged once per name).
int AxisIndex(std::string_view name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    LogOnce(LogLevel::Error, Str("Input: no axis named \"", name, "\" (use \"Horizontal\" or \"Vertical\")"));
    return -1;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    ENG_ASSERT(index >= 0 && index < static_cast<int>(touches.size()), "check touchCount before GetTouch(index)");
    // Reached with a bad index only where the assert does not stop the program; a default Touch is
    // returned instead of reading outside the list.
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButton(int button) { return ValidMouse(button) && S().mouse.held[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidMouse(button) && S().mouse.down[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidMouse(button) && S().mouse.up[button]; }
Vec2 Input::mousePosition() { return S().mousePosition; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }

bool Input::GetKey(Key key) { return key < Key::Count && S().keys.held[static_cast<size_t>(key)]; }
bool Input::GetKeyDown(Key key) { return key < Key::Count && S().keys.down[static_cast<size_t>(key)]; }
bool Input::GetKeyUp(Key key) { return key < Key::Count && S().keys.up[static_cast<size_t>(key)]; }
bool Input::anyKey() { return S().keys.held.any() || S().mouse.held.any() || S().padAggregate.held.any(); }
bool Input::anyKeyDown() { return S().keys.down.any() || S().mouse.down.any() || S().padAggregate.down.any(); }
bool Input::GetBackKeyDown() { return S().backDown; }

float Input::GetAxis(std::string_view name) {
    const int axis = AxisIndex(name);
    if (axis < 0) return 0.f;
    const float keys = S().smoothedAxes[axis];
    const float stick = S().StickAxis(axis);
    // The larger magnitude wins and a tie goes to the keys: keys at -0.5 and stick at 0.3 give
    // -0.5, keys at 0.3 and stick at -0.8 give -0.8.
    return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

float Input::GetAxisRaw(std::string_view name) {
    const int axis = AxisIndex(name);
    if (axis < 0) return 0.f;
    // KeyAxis is read directly, so a key counts in full at once instead of ramping up.
    const float keys = S().KeyAxis(axis);
    const float stick = S().StickAxis(axis);
    return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

int Input::gamepadCount() {
    const auto& hook = S().platform.gamepadCount;
    const int real = hook ? hook() : 0;
    // The hook counts only pads opened through SDL, so the injected pad is added while it has an
    // entry.
    return real + (S().pads.count(internal::kFakePad) ? 1 : 0);
}

bool Input::GetGamepadButton(GamepadButton b) {
    return b < GamepadButton::Count && S().padAggregate.held[static_cast<size_t>(b)];
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
    return b < GamepadButton::Count && S().padAggregate.down[static_cast<size_t>(b)];
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
    return b < GamepadButton::Count && S().padAggregate.up[static_cast<size_t>(b)];
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    if (axis >= GamepadAxis::Count) return 0.f;
    float best = 0.f;
    for (const auto& [id, pad] : S().pads) {
        const float v = pad.axes[static_cast<size_t>(axis)];
        // Weaker readings are dropped, not rescaled: 0.1 reads as 0 and 0.25 as 0.25. The y axes
        // keep SDL's downward sign, unlike StickAxis, which flips it.
        if (std::fabs(v) >= kStickDeadZone && std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

bool Input::Rumble(float lowFrequency, float highFrequency, uint32_t durationMs) {
    const auto& hook = S().platform.rumble;
    if (!hook) return false;
    // RumbleAll scales the strengths to 16 bits, so a value above 1 would not fit without the
    // clamp.
    return hook(std::clamp(lowFrequency, 0.f, 1.f), std::clamp(highFrequency, 0.f, 1.f), durationMs);
}

void Input::StartTextInput() {
    internal::InputState& s = S();
    if (s.textActive) return;
    // Set even without a hook: PollInput compares this flag with SDL's own state and catches up
    // once video is running.
    s.textActive = true;
    if (s.platform.setTextInput) s.platform.setTextInput(true);
}

void Input::StopTextInput() {
    internal::InputState& s = S();
    if (!s.textActive) return;
    s.textActive = false;
    // An unfinished composition is dropped, not committed; this frame's textEvents stay as they
    // are.
    s.composition.clear();
    s.compositionCursor = 0;
    if (s.platform.setTextInput) s.platform.setTextInput(false);
}

bool Input::textInputActive() { return S().textActive; }

void Input::SetTextInputRect(Vec2 position, Vec2 size) {
    if (S().platform.setTextInputRect) S().platform.setTextInputRect(position, size);
}

const std::string& Input::inputString() { return S().inputString; }
const std::string& Input::compositionString() { return S().composition; }
int Input::compositionCursor() { return S().compositionCursor; }
const std::vector<TextEvent>& Input::textEvents() { return S().textEvents; }

Vec2 Input::screenSize() { return S().screenSize; }

void Input::SetScreenSize(int width, int height) {
    // The last valid size is kept, because screenCenter, ToYUp and the keys touch depend on it.
    if (width <= 0 || height <= 0) {
        LogOnce(LogLevel::Warning, Str("Input: ignoring screen size ", width, "x", height));
        return;
    }
    S().screenSize = Vec2(static_cast<float>(width), static_cast<float>(height));
}

Vec2 Input::screenCenter() { return S().screenSize * 0.5f; }

// On a 1080×1920 screen, (100, 200) becomes (100, 1720).
Vec2 Input::ToYUp(Vec2 windowPosition) { return {windowPosition.x, S().screenSize.y - windowPosition.y}; }

// Clear keeps the platform hooks and the screen size.
void Input::Reset() { S().Clear(); }

}  // namespace eng
