/*
 * Tests, before SDL connects, whether the compositor offers a seat, and keeps SDL's own connection
 * so that its failure can be raised. require_seat opens a short-lived connection of its own, makes
 * one round trip to gather the registry's globals, and disconnects. watch_display stores SDL's
 * display and name in globals that throw_if_lost reads. These globals are not locked, so both must
 * run on the thread that pumps SDL.
 */
#include "sdl_wayland.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "connection.h"

namespace app::wayland {
namespace {

// Registry listener: sets the bool passed as listener data once a wl_seat global is announced; all
// other globals are ignored.
void note_seat(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
               std::uint32_t /*version*/) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}
// The listener struct needs a removal handler; a global removed during the check does not matter.
void forget_global(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}
constexpr wl_registry_listener kListener{note_seat, forget_global};

// SDL's window's connection, on the one thread that pumps it.
wl_display* g_display = nullptr;
std::string g_name;

}  // namespace

void require_seat(const std::string& display_name) {
  wl_display* display = wl_display_connect(display_name.c_str());
  if (display == nullptr) return;
  bool has_seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &has_seat);
  // A single round trip brings the registry's initial globals. If it fails, answered stays false
  // and nothing is thrown, leaving SDL to report the problem.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (answered && !has_seat) {
    throw std::runtime_error("the Wayland display '" + display_name +
                             "' has no seat: no keyboard or pointer to drive the program with");
  }
}

void watch_display(wl_display* display, std::string name) {
  g_display = display;
  g_name = std::move(name);
}

void throw_if_lost() {
  // throw_if_failed comes from connection.h.
  if (g_display != nullptr) throw_if_failed(g_display, g_name);
}

}  // namespace app::wayland
