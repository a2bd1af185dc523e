/*
 * Connects SDL and the engine to the input state. The constructor installs the platform hooks and
 * starts the SDL subsystems; PollInput then drains SDL's queue through HandleSdlEvent, which acts
 * on quit, pause, size and gamepad events at once and queues their input effects. Only afterwards
 * does RunFrame apply the whole queue, injected events included. Two hooks capture the module, so
 * the destructor removes them before it goes away.
 */
#include "engine/input/input_module.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/internal/input_state.h"
#include "engine/input/internal/sdl_translate.h"
#include "engine/input/sdl_event_hub.h"
#include "engine/platform/haptics.h"

namespace eng {
namespace {

InputModule* g_module = nullptr;

// Does nothing while no engine exists, so events can be handled without one.
void SetEnginePaused(bool paused) {
    if (Engine* engine = Engine::TryGet()) engine->SetPaused(paused);
}

// SDL's text input belongs to the video subsystem, which may start after this module and stop
// before it.
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void InputModule::ApplySdlHints() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

InputModule::InputModule(InputModuleConfig config) : m_useSdl(config.useSdl) {
    ENG_ASSERT(g_module == nullptr, "create one InputModule at a time; destroy the old one first");
    g_module = this;
    Input::Reset();

    internal::PlatformHooks& hooks = internal::State().platform;
    hooks = {};
    hooks.rumble = [this](float low, float high, uint32_t ms) { return RumbleAll(low, high, ms); };
    hooks.gamepadCount = [this] { return openGamepadCount(); };
    // Haptics goes through Input::Rumble, not straight to RumbleAll, so its strengths are clamped
    // first.
    Haptics::SetRumbleCallback([](HapticPattern, const RumblePulse& rumble) {
        Input::Rumble(rumble.lowFrequency, rumble.highFrequency, rumble.durationMs);
    });

    if (!m_useSdl) return;
    ApplySdlHints();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
        // Records only what was started here. SDL counts starts and quits per subsystem, so the
        // destructor must quit exactly these to leave other users' starts intact.
        m_initialised |= SDL_INIT_EVENTS;
    } else {
        LogError(Str("Input: SDL events unavailable (", SDL_GetError(), "); only injected input works"));
        // From here on the module behaves as headless: PollInput skips SDL and the text hooks stay
        // empty.
        m_useSdl = false;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_initialised |= SDL_INIT_GAMECONTROLLER;
    } else {
        LogWarning(Str("Input: no gamepad support (", SDL_GetError(), ")"));
    }
    hooks.setTextInput = [](bool active) {
        if (!VideoUp()) return;
        if (active) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    };
    hooks.setTextInputRect = [](Vec2 position, Vec2 size) {
        if (!VideoUp()) return;
        SDL_Rect rect{static_cast<int>(position.x), static_cast<int>(position.y), static_cast<int>(size.x),
                      static_cast<int>(size.y)};
        SDL_SetTextInputRect(&rect);
    };
}

InputModule::~InputModule() {
    Haptics::SetRumbleCallback({});
    // Pads have to be closed while the game-controller subsystem is still running, so this comes
    // before the quits below.
    for (auto& [id, pad] : m_pads) SDL_GameControllerClose(pad);
    m_pads.clear();
    // Input::Reset keeps the hooks, so they are emptied separately; otherwise they would still
    // point to this module.
    internal::State().platform = {};
    Input::Reset();
    if (m_initialised & SDL_INIT_GAMECONTROLLER) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_initialised & SDL_INIT_EVENTS) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (g_module == this) g_module = nullptr;
}

InputModule* InputModule::TryGet() { return g_module; }

void InputModule::PollInput() {
    internal::InputState& state = internal::State();
    if (m_useSdl) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            HandleSdlEvent(e);
            // SDL leaves this text to the receiver to free, which must wait until HandleSdlEvent
            // is done with it.
            if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
        }
        // SDL starts text input by itself when the video subsystem comes up:
        // keep it to what the game asked for, so no IME pops up unasked.
        if (VideoUp() && (SDL_IsTextInputActive() == SDL_TRUE) != state.textActive) {
            if (state.textActive) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        }
    }
    // Runs without SDL as well, since injected events wait in the same queue.
    state.RunFrame(Time::unscaledDeltaTime());
}

void InputModule::HandleSdlEvent(const SDL_Event& e) {
    SdlEventHub::Dispatch(e);
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            if (Engine* engine = Engine::TryGet()) engine->RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetEnginePaused(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            SetEnginePaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetEnginePaused(false); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetEnginePaused(true); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: Input::SetScreenSize(e.window.data1, e.window.data2); break;
                default:
                    // Other window events, such as being shown, can come without a size event, so
                    // the size is asked from the window itself.
                    if (VideoUp()) {
                        if (SDL_Window* window = SDL_GetWindowFromID(e.window.windowID)) {
                            int w = 0, h = 0;
                            SDL_GetWindowSize(window, &w, &h);
                            if (w > 0 && h > 0) Input::SetScreenSize(w, h);
                        }
                    }
                    break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index here but an instance id on removal, hence the different
            // parameters of OpenPad and ClosePad.
            OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            break;
        default:
            break;
    }
    // The switch has already run, so a size change is in place before this and later events are
    // translated.
    internal::InputState& state = internal::State();
    internal::TranslateSdlEvent(e, state.screenSize, state.pending);
}

void InputModule::OpenPad(int deviceIndex) {
    if (!(m_initialised & SDL_INIT_GAMECONTROLLER)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
        LogWarning(Str("Input: gamepad ", deviceIndex, " could not be opened: ", SDL_GetError()));
        return;
    }
    // Device indices shift as pads come and go, while the instance id stays fixed for a
    // connection, so the id is the map key.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same pad, so this close undoes only the second open and the stored
    // handle stays valid.
    if (m_pads.count(id)) {
        SDL_GameControllerClose(pad);  // already open (added twice at start-up)
        return;
    }
    m_pads[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    LogInfo(Str("Input: gamepad connected: ", name ? name : "unnamed"));
}

void InputModule::ClosePad(int32_t instanceId) {
    auto it = m_pads.find(instanceId);
    if (it == m_pads.end()) return;
    SDL_GameControllerClose(it->second);
    m_pads.erase(it);
    LogInfo("Input: gamepad disconnected");
}

bool InputModule::RumbleAll(float low, float high, uint32_t ms) {
    bool any = false;
    for (auto& [id, pad] : m_pads) {
        // Maps 0..1 to 0..65535 and truncates: 0.5 becomes 32767. The caller must keep the
        // strengths in 0..1, as Input::Rumble does.
        const auto lo = static_cast<Uint16>(low * 0xFFFF);
        const auto hi = static_cast<Uint16>(high * 0xFFFF);
        if (SDL_GameControllerRumble(pad, lo, hi, ms) == 0) any = true;
    }
    return any;
}

}  // namespace eng
