#pragma once
// The state behind Input: raw events (translated from SDL or injected by
// FakeInput) are queued and applied in order at the start of a frame; the
// frame's touches, key edges and axes are then derived from them.
// Only InputModule, FakeInput and the tests change it.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace eng::internal {

constexpr int kKeyCount = static_cast<int>(Key::Count);
constexpr int kPadButtonCount = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxisCount = static_cast<int>(GamepadAxis::Count);
constexpr int kMouseButtonCount = 3;
/// Touch "device" of injected fingers (SDL touch ids are never negative).
constexpr int64_t kFakeTouchDevice = -100;
/// Devices of the mouse touch and the keys/gamepad touch.
constexpr int64_t kMouseDevice = -200;
constexpr int64_t kKeysDevice = -300;
/// Controller instance of the injected gamepad (SDL instance ids are ≥ 0).
constexpr int64_t kFakePad = -100;

struct RawEvent {
    enum class Kind {
        FingerDown, FingerMove, FingerUp, FingerCancel,
        MouseDown, MouseUp, MouseMove, MouseWheel,
        KeyDown, KeyUp,
        PadButtonDown, PadButtonUp, PadAxis, PadRemoved,
        TextCommit, TextCompose,
        ReleaseAll,  ///< focus lost / app to the background: every press ends
    };
    Kind kind = Kind::FingerDown;
    int64_t device = 0;  ///< touch device or gamepad instance
    int64_t id = 0;      ///< finger, mouse button (0..2), Key, GamepadButton or GamepadAxis
    Vec2 position{0.f};  ///< px; wheel steps for MouseWheel
    float value = 0.f;   ///< axis value
    std::string text;
    int cursor = 0;
};

/// One held button with the "pressed and released within one frame" rule:
/// such a press reads as held (and down) this frame and up the next.
struct ButtonBits {
    template <size_t N>
    struct Set {
        std::bitset<N> held, down, up, releaseNext;
        void BeginFrame() {
            down.reset();
            up.reset();
            held &= ~releaseNext;
            up |= releaseNext;
            releaseNext.reset();
        }
        void Press(size_t i) {
            if (releaseNext[i]) {
                releaseNext[i] = false;  // pressed again before the release was seen
                return;
            }
            if (held[i]) return;
            held[i] = true;
            down[i] = true;
        }
        void Release(size_t i) {
            if (!held[i]) return;
            if (down[i]) {
                releaseNext[i] = true;
            } else {
                held[i] = false;
                up[i] = true;
            }
        }
        void ReleaseAll() {
            for (size_t i = 0; i < N; ++i) Release(i);
        }
    };
};
using KeySet = ButtonBits::Set<kKeyCount>;
using PadSet = ButtonBits::Set<kPadButtonCount>;
using MouseSet = ButtonBits::Set<kMouseButtonCount>;

struct Contact {
    int fingerId = 0;
    TouchSource source = TouchSource::Finger;
    int64_t device = 0;
    int64_t finger = 0;
    Vec2 position{0.f};
    Vec2 previous{0.f};
    bool beganThisFrame = true;
    bool releasePending = false;  // ended in the frame it began: report Ended next frame
    bool finished = false;        // reports endPhase this frame, gone the next
    TouchPhase endPhase = TouchPhase::Ended;
    bool live() const { return !finished && !releasePending; }
};

struct PadState {
    std::bitset<kPadButtonCount> held;  // raw, as the pad reports
    std::array<float, kPadAxisCount> axes{};
};

/// Calls into the platform layer; empty in headless runs.
struct PlatformHooks {
    std::function<void(bool active)> setTextInput;
    std::function<void(Vec2 position, Vec2 size)> setTextInputRect;
    std::function<bool(float low, float high, uint32_t ms)> rumble;
    std::function<int()> gamepadCount;
};

struct InputState {
    std::vector<RawEvent> pending;
    std::vector<RawEvent> applying;  // the frame's events while they apply (swapped with pending: both keep their capacity)
    std::vector<Contact> contacts;
    std::vector<Touch> touches;

    KeySet keys;
    MouseSet mouse;
    Vec2 mousePosition{0.f};
    Vec2 wheel{0.f};
    std::map<int64_t, PadState> pads;
    PadSet padAggregate;
    bool backDown = false;
    std::array<float, 2> smoothedAxes{};  // Horizontal, Vertical (keyboard part)

    bool textActive = false;
    std::string inputString;
    std::string composition;
    int compositionCursor = 0;
    std::vector<TextEvent> textEvents;

    Vec2 screenSize{1080.f, 1920.f};
    PlatformHooks platform;

    /// Applies the queued events and derives this frame's touches and axes.
    /// `dt` is the unscaled time the axes move by (s).
    void RunFrame(float dt);
    void Apply(const RawEvent& e);
    /// Keyboard part of an axis (index 0 Horizontal, 1 Vertical): −1, 0 or 1.
    float KeyAxis(int axis) const;
    /// Left stick part of an axis, dead zone applied, up = +1.
    float StickAxis(int axis) const;
    void Clear();

private:
    void BeginFrame();
    Contact* FindLive(int64_t device, int64_t finger);
    void BeginContact(TouchSource source, int64_t device, int64_t finger, Vec2 position);
    void EndContact(Contact& c, TouchPhase phase);
    int LowestFreeFingerId() const;
    void PadPress(int64_t pad, int button, bool pressed);
    void UpdateKeysTouch();
    void UpdateAxes(float dt);
    void BuildTouches();
};

InputState& State();

}  // namespace eng::internal
