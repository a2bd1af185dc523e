/*
 * Turns injected actions into raw events at the end of the shared pending queue. Nothing changes
 * until InputState::RunFrame applies that queue in order, so calls made between two polls land in
 * the same frame. Button, key and axis numbers are not checked here; InputState::Apply drops those
 * out of range.
 */
#include "engine/input/fake_input.h"

#include "engine/input/internal/input_state.h"

namespace eng {
namespace {

using K = internal::RawEvent::Kind;

void Queue(internal::RawEvent e) { internal::State().pending.push_back(std::move(e)); }

void Finger(K kind, int finger, Vec2 position) {
    internal::RawEvent e;
    e.kind = kind;
    e.device = internal::kFakeTouchDevice;
    e.id = finger;
    e.position = position;
    Queue(std::move(e));
}

/// The last known position of an injected finger (for end and cancel).
Vec2 FingerPosition(int finger) {
    const internal::InputState& s = internal::State();
    // Newest first, since a queued event is later than any contact. After a begin at (10, 20) and
    // a move to (30, 40), both still pending, an end is placed at (30, 40).
    for (auto it = s.pending.rbegin(); it != s.pending.rend(); ++it) {
        if (it->device == internal::kFakeTouchDevice && it->id == finger &&
            (it->kind == K::FingerDown || it->kind == K::FingerMove))
            return it->position;
    }
    // Nothing is pending for this finger, so if it went down in an earlier frame its contact holds
    // the position.
    for (const internal::Contact& c : s.contacts) {
        if (c.device == internal::kFakeTouchDevice && c.finger == finger) return c.position;
    }
    // For an unknown finger the value does not matter: Apply finds no live contact and ignores the
    // end or cancel.
    return Vec2(0.f);
}

// `id` is a button, key or axis number depending on `kind`, and 0 where the kind has no use for
// it.
void Simple(K kind, int64_t id, int64_t device = 0, Vec2 position = Vec2(0.f), float value = 0.f) {
    internal::RawEvent e;
    e.kind = kind;
    e.id = id;
    e.device = device;
    e.position = position;
    e.value = value;
    Queue(std::move(e));
}

}  // namespace

void FakeInput::TouchBegin(int finger, Vec2 position) { Finger(K::FingerDown, finger, position); }
void FakeInput::TouchMove(int finger, Vec2 position) { Finger(K::FingerMove, finger, position); }
void FakeInput::TouchEnd(int finger) { Finger(K::FingerUp, finger, FingerPosition(finger)); }
void FakeInput::TouchCancel(int finger) { Finger(K::FingerCancel, finger, FingerPosition(finger)); }

void FakeInput::Tap(Vec2 position, int finger) {
    TouchBegin(finger, position);
    // The end takes its position from the begin queued just above.
    TouchEnd(finger);
}

void FakeInput::MouseDown(int button, Vec2 position) { Simple(K::MouseDown, button, 0, position); }
void FakeInput::MouseUp(int button, Vec2 position) { Simple(K::MouseUp, button, 0, position); }
void FakeInput::MouseMove(Vec2 position) { Simple(K::MouseMove, 0, 0, position); }
// The steps travel in the y of `position`, which Apply adds to the frame's wheel total.
void FakeInput::MouseWheel(float steps) { Simple(K::MouseWheel, 0, 0, Vec2(0.f, steps)); }

void FakeInput::KeyDown(Key key) { Simple(K::KeyDown, static_cast<int64_t>(key)); }
void FakeInput::KeyUp(Key key) { Simple(K::KeyUp, static_cast<int64_t>(key)); }
void FakeInput::PressKey(Key key) {
    KeyDown(key);
    KeyUp(key);
}

void FakeInput::GamepadButtonDown(GamepadButton button) {
    Simple(K::PadButtonDown, static_cast<int64_t>(button), internal::kFakePad);
}
void FakeInput::GamepadButtonUp(GamepadButton button) {
    Simple(K::PadButtonUp, static_cast<int64_t>(button), internal::kFakePad);
}
void FakeInput::GamepadAxisValue(GamepadAxis axis, float value) {
    Simple(K::PadAxis, static_cast<int64_t>(axis), internal::kFakePad, Vec2(0.f), value);
}
void FakeInput::GamepadDisconnect() { Simple(K::PadRemoved, 0, internal::kFakePad); }

void FakeInput::Text(const std::string& utf8) {
    internal::RawEvent e;
    e.kind = K::TextCommit;
    e.text = utf8;
    Queue(std::move(e));
}

void FakeInput::Composition(const std::string& utf8, int cursor) {
    internal::RawEvent e;
    e.kind = K::TextCompose;
    e.text = utf8;
    e.cursor = cursor;
    Queue(std::move(e));
}

void FakeInput::ReleaseAll() { Simple(K::ReleaseAll, 0); }

}  // namespace eng
