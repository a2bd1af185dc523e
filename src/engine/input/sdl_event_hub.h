#pragma once
// Hands every SDL event the input module pumps to whoever listens (the window
// for resize and its F11/F12 keys, debug overlays), before input translates
// it. Listeners run on the main thread inside phase 1 of a frame. Only engine
// modules listen; game code never sees SDL events.

#include <functional>

#include "engine/core/event.h"

union SDL_Event;

namespace eng {

class SdlEventHub {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    /// Keep the connection (or wrap it in a ScopedConnection) to remove it.
    static Connection AddListener(Listener listener);
    static void RemoveListener(const Connection& connection);
    /// Calls every listener with `event`.
    static void Dispatch(const SDL_Event& event);
    static size_t listenerCount();
};

}  // namespace eng
