// Reads the X server's timestamp off a raw button event, which SDL's own mouse events lack.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace app {

// Server time in milliseconds of an X ButtonPress or ButtonRelease carried by a system
// window-manager event; nullopt for anything else (other events, other window systems).
[[nodiscard]] std::optional<std::uint32_t> x11_button_time_ms(const SDL_SysWMmsg* message);

}  // namespace app
