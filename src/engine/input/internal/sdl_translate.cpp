/*
 * Maps one SDL event to at most one RawEvent, appended to the caller's queue, so arrival order is
 * kept. TranslateSdlEvent switches on the event type, and the lookup functions turn SDL codes into
 * engine enums. A code without an engine counterpart comes back as nullopt (or -1 for mouse
 * buttons) and the event is dropped. Nothing is remembered between calls: pairing downs with ups
 * is left to whoever applies the queue.
 */
#include "engine/input/internal/sdl_translate.h"

namespace eng::internal {

// Matches the keycode, not the scancode, so W, A, S and D follow the letters of the active layout
// rather than physical positions. Return and keypad Enter share one Key, as do Escape and
// Android's back, so the raw events can't tell them apart.
std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // Android's back key
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_BACKQUOTE: return Key::Backquote;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_F4: return Key::F4;
        case SDLK_F5: return Key::F5;
        case SDLK_F6: return Key::F6;
        case SDLK_F7: return Key::F7;
        case SDLK_F8: return Key::F8;
        case SDLK_F9: return Key::F9;
        case SDLK_F10: return Key::F10;
        case SDLK_F11: return Key::F11;
        case SDLK_F12: return Key::F12;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_p: return Key::P;
        default: return std::nullopt;
    }
}

// Takes an int because SDL stores the button as a Uint8 in the event. Stick clicks and the guide
// button, among others, end in nullopt.
std::optional<GamepadButton> PadButtonFromSdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

// Only the two sticks are mapped; the triggers fall through to nullopt. No sign is changed here,
// so y still grows downward as in SDL.
std::optional<GamepadAxis> PadAxisFromSdl(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        default: return std::nullopt;
    }
}

namespace {

// Leaves value, text and cursor at their defaults; axis and text events fill them in afterwards.
// Mind the order: id comes before device.
RawEvent Make(RawEvent::Kind kind, int64_t id = 0, int64_t device = 0, Vec2 position = Vec2(0.f)) {
    RawEvent e;
    e.kind = kind;
    e.id = id;
    e.device = device;
    e.position = position;
    return e;
}

/// SDL mouse buttons (1 left, 2 middle, 3 right) → 0 left, 1 right, 2 middle.
int MouseButtonIndex(Uint8 button) {
    // Extra side buttons give -1, which the caller must drop, as the raw ids run only from 0 to 2.
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& e, Vec2 screenSize, std::vector<RawEvent>& out) {
    using K = RawEvent::Kind;
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const K kind = e.type == SDL_FINGERDOWN ? K::FingerDown : e.type == SDL_FINGERUP ? K::FingerUp : K::FingerMove;
            // For example, (0.25, 0.5) on a 1080 x 1920 screen becomes (270, 960).
            const Vec2 position(e.tfinger.x * screenSize.x, e.tfinger.y * screenSize.y);
            // The touch device goes along with the finger id, because a contact is looked up by
            // both.
            out.push_back(Make(kind, e.tfinger.fingerId, e.tfinger.touchId, position));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // made from a touch: the finger already counts
            const int button = MouseButtonIndex(e.button.button);
            if (button < 0) break;
            // Mouse coordinates are used as SDL gives them, without the scaling that fingers get.
            out.push_back(Make(e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, button, 0,
                               Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(Make(K::MouseMove, 0, 0, Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Only vertical scrolling is kept. A flipped wheel reports the opposite sign, so y = 3
            // becomes -3 and the direction means the same on either setting.
            float steps = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            out.push_back(Make(K::MouseWheel, 0, 0, Vec2(0.f, steps)));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A repeat is a KeyDown without a new press. After a ReleaseAll it would look like a
            // fresh press of a key that was held all along.
            if (e.key.repeat != 0) break;
            const std::optional<Key> key = KeyFromSdl(e.key.keysym.sym);
            if (!key) break;
            out.push_back(Make(e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, static_cast<int64_t>(*key)));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::optional<GamepadButton> b = PadButtonFromSdl(e.cbutton.button);
            if (!b) break;
            // For button and axis events `which` is the controller's instance id, so it can serve
            // as the device that keeps several pads apart.
            out.push_back(Make(e.type == SDL_CONTROLLERBUTTONDOWN ? K::PadButtonDown : K::PadButtonUp,
                               static_cast<int64_t>(*b), e.cbutton.which));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const std::optional<GamepadAxis> a = PadAxisFromSdl(e.caxis.axis);
            if (!a) break;
            RawEvent r = Make(K::PadAxis, static_cast<int64_t>(*a), e.caxis.which);
            // The Sint16 range is lopsided, so each sign has its own divisor: -32768 gives exactly
            // -1 and 32767 exactly 1. Dividing everything by 32767 would let the negative end pass
            // -1.
            r.value = e.caxis.value < 0 ? e.caxis.value / 32768.f : e.caxis.value / 32767.f;
            out.push_back(r);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal `which` is an instance id too, matching the device of that pad's
            // earlier button and axis events.
            out.push_back(Make(K::PadRemoved, 0, e.cdevice.which));
            break;
        case SDL_TEXTINPUT: {
            RawEvent r = Make(K::TextCommit);
            // Copied into the RawEvent's own string, since the queued event outlives the
            // SDL_Event.
            r.text = e.text.text;
            out.push_back(r);
            break;
        }
        case SDL_TEXTEDITING: {
            RawEvent r = Make(K::TextCompose);
            r.text = e.edit.text;
            r.cursor = e.edit.start;
            out.push_back(r);
            break;
        }
        case SDL_TEXTEDITING_EXT: {
            RawEvent r = Make(K::TextCompose);
            // Here the text is a pointer, not an array inside the event. Assigning null to a
            // std::string is undefined behaviour, so null leaves the text empty.
            if (e.editExt.text) r.text = e.editExt.text;
            r.cursor = e.editExt.start;
            out.push_back(r);
            break;
        }
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has the focus may not arrive here, which
            // would leave buttons stuck as held. Other window events add nothing.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back(Make(K::ReleaseAll));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.push_back(Make(K::ReleaseAll));
            break;
        default:
            break;
    }
}

}  // namespace eng::internal
