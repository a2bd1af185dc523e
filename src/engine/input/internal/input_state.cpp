/*
 * Turns queued raw events into what the game reads for one frame. RunFrame retires the last
 * frame's edges and finished contacts, applies the queue in order, derives the keys touch and
 * smoothed axes from the resulting held state, and builds the public touch list last. Contacts
 * persist across frames, while `touches` is rebuilt from them each time. Much of the bookkeeping
 * serves one rule: a touch is reported as Began in one frame before its end is reported in a later
 * one.
 */
#include "engine/input/internal/input_state.h"

#include <algorithm>
#include <cmath>

namespace eng::internal {

InputState& State() {
    static InputState state;
    return state;
}

// Everything returns to its defaults except the hooks and the screen size, which describe the
// platform and not the player's input.
void InputState::Clear() {
    PlatformHooks hooks = std::move(platform);
    const Vec2 size = screenSize;
    *this = InputState{};
    platform = std::move(hooks);
    screenSize = size;
}

void InputState::RunFrame(float dt) {
    BeginFrame();
    applying.clear();
    // The swap empties `pending` before any event is applied, so an event queued meanwhile waits
    // for the next frame and cannot disturb the loop below.
    applying.swap(pending);
    for (const RawEvent& e : applying) Apply(e);
    applying.clear();
    // The keys touch and axes need the held state left by all events, and BuildTouches must follow
    // so that it sees a keys touch begun or ended just now.
    UpdateKeysTouch();
    UpdateAxes(dt);
    BuildTouches();
}

void InputState::BeginFrame() {
    // Finished contacts were reported last frame; only now do they leave the list and free their
    // finger id.
    std::erase_if(contacts, [](const Contact& c) { return c.finished; });
    for (Contact& c : contacts) {
        c.previous = c.position;
        c.beganThisFrame = false;
        // A tap made within frame 1 shows Began there; here in frame 2 it becomes finished and is
        // reported with its end phase, and frame 3 removes it.
        if (c.releasePending) {
            c.releasePending = false;
            c.finished = true;
        }
    }
    keys.BeginFrame();
    mouse.BeginFrame();
    padAggregate.BeginFrame();
    wheel = Vec2(0.f);
    backDown = false;
    inputString.clear();
    textEvents.clear();
}

// The pointer goes into `contacts`, so it must not be kept across BeginContact or BeginFrame,
// which can move the elements.
Contact* InputState::FindLive(int64_t device, int64_t finger) {
    for (Contact& c : contacts) {
        if (c.device == device && c.finger == finger && c.live()) return &c;
    }
    return nullptr;
}

// Finished contacts still in the list count as taken, so no two finger touches of a frame share an
// id. With 0 and 2 in use the result is 1.
int InputState::LowestFreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool taken = std::any_of(contacts.begin(), contacts.end(), [&](const Contact& c) {
            return c.source == TouchSource::Finger && c.fingerId == id;
        });
        if (!taken) return id;
    }
}

void InputState::BeginContact(TouchSource source, int64_t device, int64_t finger, Vec2 position) {
    Contact c;
    c.source = source;
    c.device = device;
    c.finger = finger;
    c.fingerId = source == TouchSource::Finger ? LowestFreeFingerId()
                 : source == TouchSource::Mouse ? Input::kMouseFingerId
                                                 : Input::kKeysFingerId;
    c.position = c.previous = position;
    contacts.push_back(c);
}

void InputState::EndContact(Contact& c, TouchPhase phase) {
    c.endPhase = phase;
    if (c.beganThisFrame) {
        c.releasePending = true;  // let the Began be seen first
    } else {
        c.finished = true;
    }
}

void InputState::PadPress(int64_t pad, int button, bool pressed) {
    PadState& p = pads[pad];
    // A repeated press or release stops here, so a held Back button does not set backDown again.
    if (p.held[button] == pressed) return;
    p.held[button] = pressed;
    // The aggregate treats all pads as one: if two pads hold the same button, it is released only
    // when the second lets go.
    const bool anyHolds = std::any_of(pads.begin(), pads.end(), [&](const auto& kv) { return kv.second.held[button]; });
    if (pressed) {
        padAggregate.Press(button);
        if (button == static_cast<int>(GamepadButton::Back)) backDown = true;
    } else if (!anyHolds) {
        padAggregate.Release(button);
    }
}

void InputState::Apply(const RawEvent& e) {
    using K = RawEvent::Kind;
    switch (e.kind) {
        case K::FingerDown:
            // A second down for a finger already touching only moves it, so one finger never has
            // two live contacts.
            if (Contact* c = FindLive(e.device, e.id)) {
                c->position = e.position;
            } else {
                BeginContact(TouchSource::Finger, e.device, e.id, e.position);
            }
            break;
        case K::FingerMove:
            if (Contact* c = FindLive(e.device, e.id)) c->position = e.position;
            break;
        case K::FingerUp:
        case K::FingerCancel:
            if (Contact* c = FindLive(e.device, e.id)) {
                c->position = e.position;
                EndContact(*c, e.kind == K::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled);
            }
            break;
        case K::MouseDown:
            mousePosition = e.position;
            if (e.id < 0 || e.id >= kMouseButtonCount) break;
            mouse.Press(static_cast<size_t>(e.id));
            if (e.id == 0) {
                if (Contact* c = FindLive(kMouseDevice, Input::kMouseFingerId)) {
                    c->position = e.position;
                } else {
                    BeginContact(TouchSource::Mouse, kMouseDevice, Input::kMouseFingerId, e.position);
                }
            }
            break;
        case K::MouseUp:
            mousePosition = e.position;
            if (e.id < 0 || e.id >= kMouseButtonCount) break;
            mouse.Release(static_cast<size_t>(e.id));
            if (e.id == 0) {
                if (Contact* c = FindLive(kMouseDevice, Input::kMouseFingerId)) {
                    c->position = e.position;
                    EndContact(*c, TouchPhase::Ended);
                }
            }
            break;
        case K::MouseMove:
            mousePosition = e.position;
            if (Contact* c = FindLive(kMouseDevice, Input::kMouseFingerId)) c->position = e.position;
            break;
        case K::MouseWheel:
            wheel += e.position;
            break;
        case K::KeyDown:
            if (e.id < 0 || e.id >= kKeyCount) break;
            // Checked before Press, while `held` still shows the old state, so a repeated key-down
            // from a held Escape does not count as back again.
            if (!keys.held[e.id] && e.id == static_cast<int>(Key::Escape)) backDown = true;
            keys.Press(static_cast<size_t>(e.id));
            break;
        case K::KeyUp:
            if (e.id < 0 || e.id >= kKeyCount) break;
            keys.Release(static_cast<size_t>(e.id));
            break;
        case K::PadButtonDown:
        case K::PadButtonUp:
            if (e.id < 0 || e.id >= kPadButtonCount) break;
            PadPress(e.device, static_cast<int>(e.id), e.kind == K::PadButtonDown);
            break;
        case K::PadAxis:
            if (e.id < 0 || e.id >= kPadAxisCount) break;
            pads[e.device].axes[e.id] = std::clamp(e.value, -1.f, 1.f);
            break;
        case K::PadRemoved: {
            auto it = pads.find(e.device);
            // An unknown pad is left alone, because PadPress would create an entry for it.
            if (it == pads.end()) break;
            // The buttons are released before the erase, or the aggregate would keep holding
            // buttons that no pad can release any more.
            for (int b = 0; b < kPadButtonCount; ++b) PadPress(e.device, b, false);
            pads.erase(e.device);
            break;
        }
        case K::TextCommit:
            inputString += e.text;
            // Committed text ends the composition, so no pre-edit text is left beside it.
            composition.clear();
            compositionCursor = 0;
            textEvents.push_back({TextEvent::Type::Committed, e.text, 0});
            break;
        case K::TextCompose:
            composition = e.text;
            compositionCursor = e.cursor;
            textEvents.push_back({TextEvent::Type::Composition, e.text, e.cursor});
            break;
        case K::ReleaseAll:
            for (Contact& c : contacts) {
                if (c.live()) EndContact(c, TouchPhase::Ended);
            }
            keys.ReleaseAll();
            mouse.ReleaseAll();
            for (auto& [id, pad] : pads) {
                for (int b = 0; b < kPadButtonCount; ++b) {
                    if (pad.held[b]) PadPress(id, b, false);
                }
                // The pads stay listed as connected. The smoothed key axes are not zeroed here;
                // with no key held, UpdateAxes lets them fall back to 0.
                pad.axes = {};
            }
            break;
    }
}

void InputState::UpdateKeysTouch() {
    const bool held = keys.held[static_cast<size_t>(Key::Space)] || keys.held[static_cast<size_t>(Key::Up)] ||
                      padAggregate.held[static_cast<size_t>(GamepadButton::A)];
    Contact* c = FindLive(kKeysDevice, Input::kKeysFingerId);
    // Space, Up and the pad button share one contact, so changing from one to another without a
    // gap neither ends nor restarts the touch.
    if (held && c == nullptr) {
        BeginContact(TouchSource::Keys, kKeysDevice, Input::kKeysFingerId, screenSize * 0.5f);
    } else if (!held && c != nullptr) {
        EndContact(*c, TouchPhase::Ended);
    }
}

float InputState::KeyAxis(int axis) const {
    auto down = [&](Key k) { return keys.held[static_cast<size_t>(k)]; };
    const bool neg = axis == 0 ? (down(Key::Left) || down(Key::A)) : (down(Key::Down) || down(Key::S));
    const bool pos = axis == 0 ? (down(Key::Right) || down(Key::D)) : (down(Key::Up) || down(Key::W));
    // Opposite keys held together cancel to 0.
    return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
}

float InputState::StickAxis(int axis) const {
    float best = 0.f;
    for (const auto& [id, pad] : pads) {
        float v = pad.axes[axis == 0 ? static_cast<size_t>(GamepadAxis::LeftX) : static_cast<size_t>(GamepadAxis::LeftY)];
        if (axis == 1) v = -v;  // SDL's stick y grows downwards
        if (std::fabs(v) < Input::kStickDeadZone) v = 0.f;
        // D-pad counts as a full deflection.
        const bool dNeg = pad.held[static_cast<size_t>(axis == 0 ? GamepadButton::DpadLeft : GamepadButton::DpadDown)];
        const bool dPos = pad.held[static_cast<size_t>(axis == 0 ? GamepadButton::DpadRight : GamepadButton::DpadUp)];
        // The D-pad overrides the stick, but both directions at once leave the stick value in
        // place.
        if (dNeg != dPos) v = dPos ? 1.f : -1.f;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

void InputState::UpdateAxes(float dt) {
    for (int axis = 0; axis < 2; ++axis) {
        const float target = KeyAxis(axis);
        float& v = smoothedAxes[axis];
        if (target != 0.f) {
            if (v * target < 0.f) v = 0.f;  // snap through zero on a reversal
            const float step = Input::kAxisSensitivity * dt;
            // With dt = 0.1 the step is 0.3, so a held key gives 0.3, 0.6, 0.9 and then 1, where
            // min stops it. Reversing at 0.6 goes to 0 and on to -0.3 in the same frame.
            v = target > 0.f ? std::min(target, v + step) : std::max(target, v - step);
        } else {
            const float step = Input::kAxisGravity * dt;
            // Approaches 0 from either side without passing it: 0.2 with a step of 0.3 gives 0.
            v = v > 0.f ? std::max(0.f, v - step) : std::min(0.f, v + step);
        }
    }
}

void InputState::BuildTouches() {
    touches.clear();
    for (const Contact& c : contacts) {
        Touch t;
        t.fingerId = c.fingerId;
        t.source = c.source;
        t.position = c.position;
        t.deltaPosition = c.position - c.previous;
        if (c.finished) {
            t.phase = c.endPhase;
        } else if (c.beganThisFrame) {
            t.phase = TouchPhase::Began;
            // Movement within the first frame is not reported: down at x = 10 and a move to 14
            // give Began at 14 with delta 0, and the next frame measures from 14.
            t.deltaPosition = Vec2(0.f);
        } else {
            t.phase = c.position != c.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches.push_back(t);
    }
}

}  // namespace eng::internal
