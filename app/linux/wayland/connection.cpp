#include "connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace app::wayland {
namespace {

// The versions the window uses of each global: wl_surface 4 for damage in buffer pixels,
// wl_output 2 for its scale, wl_seat 5 for the keyboard's repeat and the devices' release.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kWmBaseVersion = 2;

template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted) {
  return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  static_cast<Connection*>(data)->global(registry, name, interface, version);
}
void on_global_remove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
  static_cast<Connection*>(data)->global_gone(name);
}
constexpr wl_registry_listener kRegistryListener{on_global, on_global_remove};

void on_geometry(void* /*data*/, wl_output* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/,
                 std::int32_t /*mm_w*/, std::int32_t /*mm_h*/, std::int32_t /*subpixel*/,
                 const char* /*make*/, const char* /*model*/, std::int32_t /*transform*/) {}
void on_mode(void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t /*width*/,
             std::int32_t /*height*/, std::int32_t refresh_mhz) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) static_cast<Output*>(data)->refresh_mhz = refresh_mhz;
}
void on_scale(void* data, wl_output* /*output*/, std::int32_t factor) {
  static_cast<Output*>(data)->pending_scale = std::max(1, factor);
}
void on_done(void* data, wl_output* /*output*/) {
  auto* output = static_cast<Output*>(data);
  output->connection->output_done(*output);
}
void on_output_name(void* /*data*/, wl_output* /*output*/, const char* /*name*/) {}
void on_output_description(void* /*data*/, wl_output* /*output*/, const char* /*description*/) {}
constexpr wl_output_listener kOutputListener{on_geometry, on_mode,        on_done,
                                             on_scale,    on_output_name, on_output_description};

void on_capabilities(void* data, wl_seat* /*seat*/, std::uint32_t capabilities) {
  static_cast<Connection*>(data)->seat_announced(capabilities);
}
void on_seat_name(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}
constexpr wl_seat_listener kSeatListener{on_capabilities, on_seat_name};

void on_ping(void* /*data*/, xdg_wm_base* wm_base, std::uint32_t serial) {
  xdg_wm_base_pong(wm_base, serial);
}

// libwayland's own complaints (a request it could not send, and why) come before the failure they
// cause, which the program says in one line of its own.
void keep_quiet(const char* /*format*/, va_list /*arguments*/) {}
constexpr xdg_wm_base_listener kWmBaseListener{on_ping};

}  // namespace

void throw_lost(const std::string& name, int error, wl_display* display) {
  std::string message = "lost the connection to the display '" + name + "'";
  if (error == EPROTO && display != nullptr) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    message += ": it refused a request (" + std::string(interface != nullptr ? interface->name : "unknown") +
               " error " + std::to_string(code) + ")";
  } else if (error != EPIPE && error != ECONNRESET) {
    // A cause of the program's own (too many open files, no memory) is no compositor going away.
    message += std::string(": ") + std::strerror(error);
  }
  throw std::runtime_error(message);
}

void throw_if_failed(wl_display* display, const std::string& name) {
  const int error = wl_display_get_error(display);
  if (error != 0) throw_lost(name, error, display);
}

Connection::Connection(std::string name) : name_(std::move(name)) {
  wl_log_set_handler_client(keep_quiet);
  display_ = wl_display_connect(name_.c_str());
  if (display_ == nullptr) {
    throw std::runtime_error("cannot open the display '" + name_ + "': " + std::strerror(errno));
  }
  try {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what each says of itself on binding (outputs' scales, the seat's devices).
    for (int round = 0; round < 2; ++round) {
      if (wl_display_roundtrip(display_) < 0) throw_if_failed();
    }
    if (seat_ == nullptr) {
      throw std::runtime_error("the Wayland display '" + name_ +
                               "' has no seat: no keyboard or pointer to drive the program with");
    }
    if (shm_ == nullptr) {
      throw std::runtime_error("the Wayland display '" + name_ +
                               "' offers no shared memory (wl_shm) for the window's pixels");
    }
    if (compositor_ == nullptr || wm_base_ == nullptr) {
      throw std::runtime_error("the Wayland display '" + name_ + "' offers no desktop windows (xdg-shell)");
    }
  } catch (...) {
    close();
    throw;
  }
}

Connection::~Connection() { close(); }

void Connection::close() {
  if (display_ == nullptr) return;
  for (const auto& output : outputs_) wl_output_release(output->output);
  outputs_.clear();
  if (seat_ != nullptr) wl_seat_release(seat_);
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
  display_ = nullptr;
}

void Connection::global(wl_registry* registry, std::uint32_t global_name, const char* interface,
                        std::uint32_t version) {
  const std::string_view kind(interface);
  if (kind == wl_compositor_interface.name) {
    compositor_ =
        bind<wl_compositor>(registry, global_name, wl_compositor_interface, version, kCompositorVersion);
  } else if (kind == wl_shm_interface.name) {
    shm_ = bind<wl_shm>(registry, global_name, wl_shm_interface, version, 1);
  } else if (kind == wl_seat_interface.name && seat_ == nullptr) {
    seat_ = bind<wl_seat>(registry, global_name, wl_seat_interface, version, kSeatVersion);
    wl_seat_add_listener(seat_, &kSeatListener, this);
  } else if (kind == xdg_wm_base_interface.name) {
    wm_base_ = bind<xdg_wm_base>(registry, global_name, xdg_wm_base_interface, version, kWmBaseVersion);
    xdg_wm_base_add_listener(wm_base_, &kWmBaseListener, this);
  } else if (kind == zxdg_decoration_manager_v1_interface.name) {
    decorations_ = bind<zxdg_decoration_manager_v1>(registry, global_name,
                                                    zxdg_decoration_manager_v1_interface, version, 1);
  } else if (kind == wl_output_interface.name && version >= kOutputVersion) {
    auto output = std::make_unique<Output>();
    output->connection = this;
    output->global_name = global_name;
    output->output = bind<wl_output>(registry, global_name, wl_output_interface, version, kOutputVersion);
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    outputs_.push_back(std::move(output));
  }
}

void Connection::global_gone(std::uint32_t global_name) {
  const auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                                 [&](const auto& output) { return output->global_name == global_name; });
  if (gone == outputs_.end()) return;
  wl_output_release((*gone)->output);
  outputs_.erase(gone);
  if (outputs_changed) outputs_changed();
}

void Connection::output_done(Output& output) const {
  if (output.scale == output.pending_scale) return;
  output.scale = output.pending_scale;
  if (outputs_changed) outputs_changed();
}

void Connection::seat_announced(std::uint32_t capabilities) {
  seat_capabilities_ = capabilities;
  if (seat_changed) seat_changed();
}

void Connection::dispatch_pending() {
  if (wl_display_dispatch_pending(display_) < 0) throw_if_failed();
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) throw_if_failed();
  }
  if (!flush()) {
    const int error = errno;
    wl_display_cancel_read(display_);
    throw_lost(name_, error, display_);
  }
  pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&connection, 1, 0) > 0) {
    if (wl_display_read_events(display_) < 0) throw_if_failed();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) throw_if_failed();
}

bool Connection::flush() {
  // What cannot be sent now (the socket full) goes at the next call.
  return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

void Connection::flush_or_throw() {
  if (!flush()) throw_lost(name_, errno, display_);
}

void Connection::dispatch() {
  if (wl_display_dispatch(display_) < 0) throw_if_failed();
}

}  // namespace app::wayland
