// What the Linux desktop does for SDL's own Wayland window, where the user asks for SDL's driver
// (SDL_VIDEODRIVER=wayland): the compositor's seat checked before SDL connects (SDL 2.26 crashes
// in SDL_Init where there is none), and SDL's connection watched, as SDL reports a lost one only
// as a request to quit.
#pragma once

#include <wayland-client-core.h>

#include <string>

namespace app::wayland {

// Throws std::runtime_error, in the user's terms, where the compositor `display_name` can be
// reached and offers no seat (keyboard, pointer): there is nothing to drive the program with.
// Does nothing where it cannot be reached: SDL then says so. A connection and a round trip.
void require_seat(const std::string& display_name);

// The connection SDL's window uses, and the display's name for messages.
void watch_display(wl_display* display, std::string name);

// Throws std::runtime_error (connection.h's throw_if_failed) where the watched connection has
// failed. Does nothing before watch_display().
void throw_if_lost();

}  // namespace app::wayland
