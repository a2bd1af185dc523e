#pragma once
// SDL events → raw input events. Pure: no SDL calls, so tests feed it
// SDL_Event structs directly. Synthetic mouse events that SDL makes from
// touches (which == SDL_TOUCH_MOUSEID) are dropped: fingers arrive as
// fingers. Key repeats are dropped. Finger positions are scaled from SDL's
// normalised 0..1 to `screenSize` pixels.

#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/input/internal/input_state.h"

namespace eng::internal {

std::optional<Key> KeyFromSdl(SDL_Keycode code);
std::optional<GamepadButton> PadButtonFromSdl(int button);
std::optional<GamepadAxis> PadAxisFromSdl(int axis);

/// Appends the raw events `e` stands for (none for most SDL events).
void TranslateSdlEvent(const SDL_Event& e, Vec2 screenSize, std::vector<RawEvent>& out);

}  // namespace eng::internal
