// What the program needs of a Wayland compositor before SDL connects to it: a seat. SDL 2.26
// crashes in SDL_Init where there is none (weston's headless back end has none).
#pragma once

#include <string>

namespace app::wayland {

// Throws std::runtime_error, in the user's terms, where the compositor `display_name` can be
// reached and offers no seat (keyboard, pointer): there is nothing to drive the program with.
// Does nothing where it cannot be reached: SDL then says so. A connection and a round trip.
void require_seat(const std::string& display_name);

}  // namespace app::wayland
