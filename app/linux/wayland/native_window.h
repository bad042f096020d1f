// The program's window of its own on native Wayland, where SDL 2.26 would load OpenGL for every
// window: an xdg-shell toplevel with the compositor's decorations where it offers them
// (xdg-decoration), else libdecor's title bar (so that its plugin is loaded only there), drawn
// into shared-memory buffers at the scale of the output it is on, which it follows, on one
// thread. It floats at its own size under tiling compositors (its smallest and largest sizes are
// its own).
#pragma once

#include <wayland-client.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"
#include "jpeg_decoder.h"
#include "pixels.h"
#include "program_window.h"
#include "seat.h"

struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace app::wayland {

class NativeWindow final : public app::ProgramWindow {
 public:
  // Connects to the display `display_name` (WAYLAND_DISPLAY's) and shows the window, captioned,
  // its picture area empty, once the compositor has configured it. `decoder` outlives it. Throws
  // std::runtime_error naming what failed (Connection's failures among them).
  NativeWindow(std::string display_name, decode::JpegDecoder& decoder);
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Pointer positions come in surface units, which are designed pixels at every output scale.
  [[nodiscard]] int scale() const override { return 1; }
  [[nodiscard]] Screen& screen() override { return *screen_; }
  bool poll_event(WindowEvent& event) override;
  void after_work() override;
  void picture_presented() override {}
  [[nodiscard]] std::chrono::nanoseconds refresh_interval() const override;

  // For the listeners of the surface, the shell and libdecor.
  void entered(wl_output* output);
  void left(wl_output* output);
  void configured();
  void closed();
  void decorated(libdecor_frame* frame, libdecor_configuration* configuration);

 private:
  // Lets go of the window's objects, before the connection goes; nothing once done.
  void close();
  // Makes the toplevel: the compositor's own decorations, or libdecor's.
  void make_toplevel();
  // The scale of the outputs the window is on (the largest where it spans several; before the
  // compositor has said, the largest of all), its buffers remade at a new one.
  void follow_scale();
  // Whether the compositor has said the window is on `output`.
  [[nodiscard]] bool shows_on(const Output& output) const;
  // Queues what the user did as the program's input.
  void queue(const WindowInput& user);

  Connection connection_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  libdecor* libdecor_ = nullptr;
  libdecor_frame* frame_ = nullptr;
  bool configured_ = false;
  std::vector<wl_output*> on_outputs_;  // the outputs the surface is on, as the compositor says
  int scale_ = 1;
  Pixels* pixels_ = nullptr;  // the screen's
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<Seat> seat_;
  std::deque<WindowEvent> events_;
};

}  // namespace app::wayland
