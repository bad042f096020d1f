// The connection to a Wayland compositor, as the program's own window needs it: its globals
// bound in one checked round trip, the outputs with their scales and refresh rates, the seat's
// devices, and every failure of the connection said in the user's words.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace app::wayland {

// Throws std::runtime_error where the connection to `display` (named `name` in messages) has
// failed: "lost the connection to the display 'NAME'" where the compositor went away, with the
// cause where it was another (a protocol error, too many open files, no memory). Does nothing
// while it is whole.
void throw_if_failed(wl_display* display, const std::string& name);
// Throws what throw_if_failed throws for a connection to `name` that failed with `error` (errno's;
// `display`, where given, tells a protocol error's details).
[[noreturn]] void throw_lost(const std::string& name, int error, wl_display* display = nullptr);

class Connection;

// One output (a monitor) as the compositor last described it.
struct Output {
  Connection* connection = nullptr;
  wl_output* output = nullptr;
  std::uint32_t global_name = 0;
  int scale = 1;          // pixels per surface unit, as of its last done event
  int refresh_mhz = 0;    // its current mode's; 0 where it said none
  int pending_scale = 1;  // said, not yet done
};

class Connection {
 public:
  // Connects to the display `name` (WAYLAND_DISPLAY's value) and binds what the window needs.
  // Throws std::runtime_error naming the display and what it lacks: none to connect to, no seat
  // (nothing to drive the program with), no shared memory, no xdg-shell.
  explicit Connection(std::string name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[nodiscard]] wl_display* display() const { return display_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] wl_compositor* compositor() const { return compositor_; }
  [[nodiscard]] wl_shm* shm() const { return shm_; }
  [[nodiscard]] wl_seat* seat() const { return seat_; }
  [[nodiscard]] xdg_wm_base* wm_base() const { return wm_base_; }
  // The compositor's decorations, where it offers them; nullptr where it leaves them to clients.
  [[nodiscard]] zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  [[nodiscard]] const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
  // The seat's devices as last announced (WL_SEAT_CAPABILITY_*).
  [[nodiscard]] std::uint32_t seat_capabilities() const { return seat_capabilities_; }

  // Called when an output comes, goes or changes its scale, and when the seat's devices change.
  std::function<void()> outputs_changed;
  std::function<void()> seat_changed;

  // Sends what waits to be sent and reads what the compositor has sent so far, handing it to its
  // listeners, without waiting for more. Throws as throw_if_failed.
  void dispatch_pending();
  // Waits for the compositor's next events and hands them to their listeners. Throws as
  // throw_if_failed.
  void dispatch();
  void throw_if_failed() const { wayland::throw_if_failed(display_, name_); }
  // Sends what waits to be sent. Throws where the compositor has gone, as throw_if_failed does.
  void flush_or_throw();

  // For the registry's, outputs' and seat's listeners.
  void global(wl_registry* registry, std::uint32_t global_name, const char* interface, std::uint32_t version);
  void global_gone(std::uint32_t global_name);
  void output_done(Output& output) const;
  void seat_announced(std::uint32_t capabilities);

 private:
  // Sends what waits to be sent, as far as the socket takes it now; false where it failed (errno
  // says why): libwayland marks a compositor that went away only once its socket is read.
  bool flush();
  // Lets go of everything bound and of the connection; nothing once done.
  void close();

  std::string name_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::uint32_t seat_capabilities_ = 0;
};

}  // namespace app::wayland
