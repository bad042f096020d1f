// Puts slides into the window: the picture area's border and the visible part of one slide,
// converted from its planes straight into pixels the display takes.
#pragma once

#include <SDL.h>

#include <memory>

#include "jpeg_decoder.h"

namespace app {

class Screen {
 public:
  virtual ~Screen() = default;

  // Draws `picture` (a whole slide, kept alive by the caller until the next draw) into the
  // picture area and shows it. Throws std::runtime_error naming what failed.
  virtual void draw(const decode::YuvPicture& picture) = 0;
  // Shows again what was drawn last, after the window system lost it; nothing before a draw.
  virtual void redraw() = 0;
  // The window's size changed, so its pixels must be fetched and drawn afresh.
  virtual void invalidate() = 0;
  // Draws the last picture where it could not be drawn (no pixels were free) or must be drawn
  // again; nothing otherwise. Called at every event pump.
  virtual void catch_up() {}
};

// The cheapest way to draw in `window` (hidden still, so that SDL may re-create it) at `scale`
// (each pixel of the designed client area a scale x scale block of the window's): where
// SDL_RENDER_DRIVER is unset, the window's own pixels, the system's (desktop::own_window_pixels,
// at their own scale) or SDL's shared-memory ones where TurboJPEG can write their layout;
// otherwise an SDL renderer with one streaming texture (software first, then what SDL has, such
// as OpenGL for 30-bit displays). Throws std::runtime_error saying why nothing can draw there.
// `window` and `decoder` must outlive the screen.
[[nodiscard]] std::unique_ptr<Screen> open_screen(SDL_Window* window, decode::JpegDecoder& decoder,
                                                  int scale);

}  // namespace app
