// A lost Wayland connection said as the failure it is: SDL reports it only as a request to quit,
// which would end the program as if the user had.
#pragma once

#include <wayland-client-core.h>

#include <string>

namespace app::wayland {

// The connection the program's window uses, and the display's name for messages.
void watch_display(wl_display* display, std::string name);

// Throws std::runtime_error saying the connection to the display was lost, where it has been
// (the compositor ended or closed it). Does nothing before watch_display().
void throw_if_lost();

}  // namespace app::wayland
