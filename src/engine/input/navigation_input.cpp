/*
 * Folds arrow keys, d-pad and left stick into one move per frame, and adds Tab steps and submit
 * edges. Read compares the current input with the hold state it stored last time, so skipped or
 * doubled calls distort edges and repeat timing. The latest pressed direction owns the repeat
 * timer until it is released or StopRepeat is called.
 */
#include "engine/input/navigation_input.h"

#include "engine/input/input.h"

namespace eng {
namespace {

struct DirectionKeys {
    NavDirection direction;
    Key key;
    GamepadButton pad;
};

// The order is shared by StickToward, m_stick and m_held, and must equal the NavDirection value
// minus 1.
constexpr std::array<DirectionKeys, 4> kDirections{{
    {NavDirection::Up, Key::Up, GamepadButton::DpadUp},
    {NavDirection::Down, Key::Down, GamepadButton::DpadDown},
    {NavDirection::Left, Key::Left, GamepadButton::DpadLeft},
    {NavDirection::Right, Key::Right, GamepadButton::DpadRight},
}};

/// The stick's deflection towards direction `i` (0 Up, 1 Down, 2 Left, 3 Right); SDL's y grows
/// down.
float StickToward(size_t i) {
    switch (i) {
        case 0:
            return -Input::GetGamepadAxis(GamepadAxis::LeftY);
        case 1:
            return Input::GetGamepadAxis(GamepadAxis::LeftY);
        case 2:
            return -Input::GetGamepadAxis(GamepadAxis::LeftX);
        default:
            return Input::GetGamepadAxis(GamepadAxis::LeftX);
    }
}

}  // namespace

NavigationFrame NavigationInput::Read(float unscaledDt) {
    NavigationFrame frame;
    NavDirection pressed = NavDirection::None;
    std::array<bool, 4> held{};
    for (size_t i = 0; i < kDirections.size(); ++i) {
        const DirectionKeys& d = kDirections[i];
        const float stick = StickToward(i);
        // Hysteresis: a deflection of 0.4 keeps a pressed stick pressed but doesn't start a press,
        // so jitter around one threshold can't fire repeated moves.
        m_stick[i] = m_stick[i] ? stick > kStickRelease : stick >= kStickPress;
        held[i] = Input::GetKey(d.key) || Input::GetGamepadButton(d.pad) || m_stick[i];
        const bool wentDown = Input::GetKeyDown(d.key) || Input::GetGamepadButtonDown(d.pad) ||
                              (held[i] && !m_held[i]);
        // With several presses in one frame the first in table order wins, so Up beats Right.
        if (wentDown && pressed == NavDirection::None) pressed = d.direction;
    }
    m_held = held;

    if (pressed != NavDirection::None) {
        frame.move = pressed;
        m_repeating = pressed;
        m_heldFor = 0.f;
        m_nextRepeat = kRepeatDelay;
    } else if (m_repeating != NavDirection::None) {
        // Only the repeating direction is checked; letting go of it ends the repeat even if
        // another is still held.
        if (!held[static_cast<size_t>(m_repeating) - 1]) {
            m_repeating = NavDirection::None;
        } else {
            m_heldFor += unscaledDt;
            if (m_heldFor >= m_nextRepeat) {
                frame.move = m_repeating;
                m_nextRepeat += kRepeatInterval;
                // Prevents a burst after a long frame: at 1.0 s held with the repeat due at 0.4,
                // one move is sent and the next is due at 1.12, not 0.52.
                if (m_nextRepeat < m_heldFor) m_nextRepeat = m_heldFor + kRepeatInterval;
            }
        }
    }

    if (Input::GetKeyDown(Key::Tab))
        frame.tab = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift) ? -1 : 1;

    frame.submitDown = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space) ||
                       Input::GetGamepadButtonDown(GamepadButton::A);
    const bool submitHeld = Input::GetKey(Key::Return) || Input::GetKey(Key::Space) ||
                            Input::GetGamepadButton(GamepadButton::A);
    // A press and release within one frame reads held this frame and up the next.
    frame.submitUp = m_submitHeld && !submitHeld;
    frame.submitHeld = submitHeld;
    m_submitHeld = submitHeld;
    return frame;
}

// m_held is left as it is, so a direction still held doesn't count as a new press.
void NavigationInput::StopRepeat() {
    m_repeating = NavDirection::None;
    m_heldFor = 0.f;
    m_nextRepeat = 0.f;
}

}  // namespace eng
