#pragma once
// The input module: once per frame (phase 1, PollInput) it pumps SDL's event
// queue, hands every event to SdlEventHub listeners, turns window focus and
// app background/foreground into Engine::SetPaused and SDL_QUIT into
// Engine::RequestQuit, opens and closes hot-plugged gamepads, and then
// applies the frame's input events (SDL's and FakeInput's) to Input.
// Headless (useSdl = false) it makes no SDL call at all: only injected
// events count. One InputModule exists at a time.

#include <cstdint>
#include <map>

#include "engine/core/engine.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

struct InputModuleConfig {
    /// Pump SDL events and open gamepads (initialises SDL's events and
    /// game-controller subsystems). False for headless runs.
    bool useSdl = true;
};

class InputModule : public EngineModule {
public:
    explicit InputModule(InputModuleConfig config = {});
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    static InputModule* TryGet();

    /// The touch and IME hints. Call before SDL_Init(SDL_INIT_VIDEO) (the
    /// constructor calls it too): the mouse makes no SDL touch events (Input
    /// makes its own mouse touch) and touches make no mouse events.
    static void ApplySdlHints();

    /// Phase 1: pumps SDL (when used) and applies this frame's events.
    void PollInput() override;

    /// Handles one SDL event now as if it had been pumped: listeners,
    /// pause/quit, window size, gamepad hot-plug; its input effect is queued
    /// for the next PollInput. Tests feed SDL_Event structs through this.
    void HandleSdlEvent(const SDL_Event& event);

    bool usesSdl() const { return m_useSdl; }
    /// Real gamepads open now (injected ones not counted).
    int openGamepadCount() const { return static_cast<int>(m_pads.size()); }

private:
    bool RumbleAll(float low, float high, uint32_t ms);
    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instanceId);

    bool m_useSdl = false;
    uint32_t m_initialised = 0;  // SDL subsystems this module started
    std::map<int32_t, _SDL_GameController*> m_pads;
};

}  // namespace eng
