// Reads SDL's keyboard and mouse events as what the user did (window_input.h), which translate()
// turns into the program's input.
#pragma once

#include <SDL.h>

#include <optional>

#include "window_input.h"

namespace app {

// What `event` reports of the user's hands: typed text, the Escape key (which types none), the
// pointer's motion, the left button's presses and releases with SDL's count of clicks in a row
// (by the system's double-click time and distance). nullopt for everything else, window events
// included.
[[nodiscard]] std::optional<WindowInput> window_input_of(const SDL_Event& event);

// What `event` means to the handlers: translate(window_input_of(event), scale), or nothing.
[[nodiscard]] InputBatch translate(const SDL_Event& event, int scale);

}  // namespace app
