#include "wayland_errors.h"

#include <stdexcept>
#include <utility>

namespace app::wayland {
namespace {

// The one window's connection, on the one thread that pumps it.
wl_display* g_display = nullptr;
std::string g_name;

}  // namespace

void watch_display(wl_display* display, std::string name) {
  g_display = display;
  g_name = std::move(name);
}

void throw_if_lost() {
  if (g_display != nullptr && wl_display_get_error(g_display) != 0)
    throw std::runtime_error("lost the connection to the display '" + g_name + "'");
}

}  // namespace app::wayland
