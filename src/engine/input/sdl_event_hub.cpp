/*
 * Forwards the static calls to one shared Event, which holds the listeners.
 */
#include "engine/input/sdl_event_hub.h"

#include <SDL.h>

namespace eng {
namespace {
Event<const SDL_Event&>& Hub() {
    // Constructed on first use, so listeners can register even during static initialisation.
    static Event<const SDL_Event&> hub;
    return hub;
}
}  // namespace

Connection SdlEventHub::AddListener(Listener listener) { return Hub().Add(std::move(listener)); }
void SdlEventHub::RemoveListener(const Connection& connection) { Hub().Remove(connection); }
void SdlEventHub::Dispatch(const SDL_Event& event) { Hub().Raise(event); }
size_t SdlEventHub::listenerCount() { return Hub().size(); }

}  // namespace eng
