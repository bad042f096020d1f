#include "native_window.h"

#include <libdecor.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "caption.h"
#include "layout.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace app::wayland {
namespace {

NativeWindow& window_of(void* data) { return *static_cast<NativeWindow*>(data); }

// What the desktop knows the program by (its desktop entry's name, whence its icon).
constexpr const char* kAppId = "vexlo-kidney";

void on_enter(void* data, wl_surface* /*surface*/, wl_output* output) { window_of(data).entered(output); }
void on_leave(void* data, wl_surface* /*surface*/, wl_output* output) { window_of(data).left(output); }
constexpr wl_surface_listener kSurfaceListener{on_enter, on_leave};

void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  window_of(data).configured();
}
constexpr xdg_surface_listener kXdgSurfaceListener{on_surface_configure};

// The window's size is its own: whatever size a configure suggests, its buffers say otherwise.
void on_toplevel_configure(void* /*data*/, xdg_toplevel* /*toplevel*/, std::int32_t /*width*/,
                           std::int32_t /*height*/, wl_array* /*states*/) {}
void on_toplevel_close(void* data, xdg_toplevel* /*toplevel*/) { window_of(data).closed(); }
constexpr xdg_toplevel_listener kToplevelListener{on_toplevel_configure, on_toplevel_close, nullptr, nullptr};

// libdecor's failures are its plugin's own: said where they happen, as the window goes on.
void on_libdecor_error(libdecor* /*context*/, libdecor_error /*error*/, const char* message) {
  std::fprintf(stderr, "vexlo-kidney: the window's title bar: %s\n", message);
}
libdecor_interface libdecor_listener() {
  libdecor_interface listener{};
  listener.error = on_libdecor_error;
  return listener;
}
libdecor_interface kLibdecorInterface = libdecor_listener();

void on_frame_configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  window_of(data).decorated(frame, configuration);
}
void on_frame_close(libdecor_frame* /*frame*/, void* data) { window_of(data).closed(); }
// The decorations are subsurfaces of their own: the window's surface is committed with each
// picture anyway.
void on_frame_commit(libdecor_frame* /*frame*/, void* /*data*/) {}
void on_dismiss_popup(libdecor_frame* /*frame*/, const char* /*seat_name*/, void* /*data*/) {}
libdecor_frame_interface frame_listener() {
  libdecor_frame_interface listener{};
  listener.configure = on_frame_configure;
  listener.close = on_frame_close;
  listener.commit = on_frame_commit;
  listener.dismiss_popup = on_dismiss_popup;
  return listener;
}
libdecor_frame_interface kFrameInterface = frame_listener();

}  // namespace

NativeWindow::NativeWindow(std::string display_name, decode::JpegDecoder& decoder)
    : connection_(std::move(display_name)) {
  try {
    surface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    follow_scale();
    auto pixels = std::make_unique<Pixels>(connection_, surface_, scale_);
    pixels_ = pixels.get();
    screen_ = screen_on_pixels(std::move(pixels), decoder);
    make_toplevel();
    while (!configured_) {
      if (libdecor_ != nullptr) {
        if (libdecor_dispatch(libdecor_, -1) < 0) connection_.throw_if_failed();
      } else {
        connection_.dispatch();
      }
    }
    seat_ = std::make_unique<Seat>(connection_, surface_, [this](const WindowInput& user) { queue(user); });
    connection_.outputs_changed = [this] { follow_scale(); };
  } catch (...) {
    close();
    throw;
  }
}

NativeWindow::~NativeWindow() { close(); }

void NativeWindow::close() {
  connection_.outputs_changed = nullptr;
  seat_.reset();
  screen_.reset();
  pixels_ = nullptr;
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdg_surface_ != nullptr) xdg_surface_destroy(xdg_surface_);
  if (frame_ != nullptr) libdecor_frame_unref(frame_);
  if (libdecor_ != nullptr) libdecor_unref(libdecor_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  decoration_ = nullptr;
  toplevel_ = nullptr;
  xdg_surface_ = nullptr;
  frame_ = nullptr;
  libdecor_ = nullptr;
  surface_ = nullptr;
  wl_display_flush(connection_.display());
}

void NativeWindow::make_toplevel() {
  const std::string caption(layout::kCaption);
  if (connection_.decorations() == nullptr) {
    // The compositor leaves decorations to its clients (GNOME's): libdecor draws a title bar.
    libdecor_ = libdecor_new(connection_.display(), &kLibdecorInterface);
    if (libdecor_ == nullptr) throw std::runtime_error("cannot decorate the window: libdecor does not start");
    frame_ = libdecor_decorate(libdecor_, surface_, &kFrameInterface, this);
    if (frame_ == nullptr)
      throw std::runtime_error("cannot decorate the window: libdecor has no frame for it");
    libdecor_frame_set_title(frame_, caption.c_str());
    libdecor_frame_set_app_id(frame_, kAppId);
    libdecor_frame_set_min_content_size(frame_, layout::kClientWidthPx, layout::kClientHeightPx);
    libdecor_frame_set_max_content_size(frame_, layout::kClientWidthPx, layout::kClientHeightPx);
    libdecor_frame_unset_capabilities(
        frame_, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
    libdecor_frame_map(frame_);
    return;
  }
  xdg_surface_ = xdg_wm_base_get_xdg_surface(connection_.wm_base(), surface_);
  xdg_surface_add_listener(xdg_surface_, &kXdgSurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel_, caption.c_str());
  xdg_toplevel_set_app_id(toplevel_, kAppId);
  xdg_toplevel_set_min_size(toplevel_, layout::kClientWidthPx, layout::kClientHeightPx);
  xdg_toplevel_set_max_size(toplevel_, layout::kClientWidthPx, layout::kClientHeightPx);
  decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(connection_.decorations(), toplevel_);
  zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  wl_surface_commit(surface_);
}

void NativeWindow::decorated(libdecor_frame* frame, libdecor_configuration* configuration) {
  libdecor_state* state = libdecor_state_new(layout::kClientWidthPx, layout::kClientHeightPx);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  configured();
}

void NativeWindow::configured() {
  // A configure applies with the surface's next commit: at once, with the picture it shows, not
  // with the next picture, which a compositor that waits for it (sway, placing the window) would
  // wait for before showing the window at all.
  if (configured_) wl_surface_commit(surface_);
  configured_ = true;
}

void NativeWindow::closed() { events_.push_back(WindowEvent{WindowEvent::Kind::kClose, {}}); }

void NativeWindow::entered(wl_output* output) {
  if (std::find(on_outputs_.begin(), on_outputs_.end(), output) == on_outputs_.end())
    on_outputs_.push_back(output);
  follow_scale();
}

void NativeWindow::left(wl_output* output) {
  std::erase(on_outputs_, output);
  follow_scale();
}

bool NativeWindow::shows_on(const Output& output) const {
  return std::find(on_outputs_.begin(), on_outputs_.end(), output.output) != on_outputs_.end();
}

void NativeWindow::follow_scale() {
  int scale = 0;
  for (const auto& output : connection_.outputs()) {
    if (on_outputs_.empty() || shows_on(*output)) scale = std::max(scale, output->scale);
  }
  scale = std::max(scale, 1);
  if (scale == scale_) return;
  scale_ = scale;
  if (pixels_ == nullptr) return;
  pixels_->set_scale(scale_);
  events_.push_back(WindowEvent{WindowEvent::Kind::kResized, {}});
}

void NativeWindow::queue(const WindowInput& user) {
  WindowEvent event{WindowEvent::Kind::kInput, translate(user, scale())};
  if (event.input.size() > 0) events_.push_back(event);
}

bool NativeWindow::poll_event(WindowEvent& event) {
  if (events_.empty()) {
    connection_.dispatch_pending();
    if (libdecor_ != nullptr && libdecor_dispatch(libdecor_, 0) < 0) connection_.throw_if_failed();
    seat_->repeat_keys(Seat::Clock::now());
  }
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void NativeWindow::after_work() {
  connection_.throw_if_failed();
  connection_.flush_or_throw();
}

std::chrono::nanoseconds NativeWindow::refresh_interval() const {
  int refresh_mhz = 0;
  for (const auto& output : connection_.outputs()) {
    if (refresh_mhz == 0 || shows_on(*output)) refresh_mhz = output->refresh_mhz;
  }
  // Outputs that do not say are taken to refresh 60 times a second (60,000 mHz).
  constexpr long long kNanosecondsTimesMillihertz = 1'000'000'000'000;
  return std::chrono::nanoseconds(kNanosecondsTimesMillihertz / (refresh_mhz > 0 ? refresh_mhz : 60'000));
}

}  // namespace app::wayland
