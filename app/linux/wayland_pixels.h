// The window's pixels on native Wayland, without OpenGL: SDL 2.26 has no software path there, so
// the program hands the compositor shared-memory buffers (wl_shm) of its own, on the surface of
// SDL's window. SDL keeps the window, the shell, the decorations and all input.
#pragma once

#include <SDL.h>
#include <wayland-client.h>

#include <memory>
#include <optional>
#include <vector>

#include "window_pixels.h"

namespace app::wayland {

// A few buffers of the window's size in pixels (SDL_GetWindowSizeInPixels: at the output's scale,
// the window being made with SDL_WINDOW_ALLOW_HIGHDPI), drawn into in turn. A buffer the
// compositor still holds is not waited for: acquire() answers none, and the screen draws the
// newest picture once one comes back (wl_buffer.release, read from the connection without
// blocking). Buffers are made again when the window's size in pixels changes (another output,
// another scale); those the compositor still holds go once it lets them go.
class Pixels final : public WindowPixels {
 public:
  // Binds wl_shm on a queue of its own. Throws std::runtime_error where the compositor has none.
  Pixels(SDL_Window* window, wl_display* display, wl_surface* surface);
  ~Pixels() override;
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  std::optional<PixelTarget> acquire() override;
  void present(const PixelRect& changed, bool whole) override;
  void show_again() override {}  // the compositor keeps what it was given
  bool invalidate() override;

  // One shared-memory buffer. Public for the buffer listener only.
  struct Buffer {
    Pixels* owner = nullptr;
    wl_buffer* buffer = nullptr;
    unsigned char* bytes = nullptr;
    std::size_t size_bytes = 0;
    int width_px = 0;
    int height_px = 0;
    int pitch_bytes = 0;
    bool held = false;     // by the compositor, until it releases it
    bool drawn = false;    // holds the border and a picture
    bool retired = false;  // of an earlier size: freed once released
  };
  void released(Buffer& buffer);

 private:
  // Makes the buffers for `width_px` x `height_px`; throws naming what failed.
  void make_buffers(int width_px, int height_px);
  // Takes the compositor's releases that have come, without waiting.
  void read_releases();
  static void destroy(Buffer& buffer);

  SDL_Window* window_;
  wl_display* display_;
  wl_surface* surface_;
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers_;  // of the current size
  std::vector<std::unique_ptr<Buffer>> retired_;  // of earlier sizes, still held
  Buffer* acquired_ = nullptr;
  int scale_ = 1;
  int surface_scale_ = 1;  // the scale the surface was last told
};

}  // namespace app::wayland
