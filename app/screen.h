// Puts slides into the window: the picture area's border and the visible part of one slide,
// converted from its planes straight into pixels the display takes.
#pragma once

#include <SDL.h>

#include <memory>
#include <span>

#include "jpeg_decoder.h"
#include "layout.h"
#include "window_pixels.h"

namespace app {

// The picture area's sunken border, in designed pixels: two lines a side, darker on the top and
// left, lighter on the right; its bottom edge lies below the client area, so it is never drawn.
struct BorderLine {
  SDL_Rect rect;
  SDL_Color color;
};
[[nodiscard]] std::span<const BorderLine> picture_border();

// Where the visible part of a slide goes in the client area, in designed pixels.
[[nodiscard]] constexpr SDL_Rect picture_rect() {
  return {layout::kBorderPx, layout::kBorderPx, layout::kVisibleWidthPx, layout::kVisibleHeightPx};
}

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
  // A slot's picture was bound (decoded anew; kept alive by the caller for the program's life):
  // a screen that shows pictures in a form of its own makes it now, once. Nothing otherwise.
  virtual void keep(const decode::YuvPicture& /*picture*/) {}
};

// The cheapest way to draw in `window` (hidden still, so that SDL may re-create it) at `scale`
// (each pixel of the designed client area a scale x scale block of the window's): where
// SDL_RENDER_DRIVER is unset, the system's own screen (desktop::own_screen) or SDL's
// shared-memory pixels where TurboJPEG can write their layout; otherwise an SDL renderer with
// one streaming texture (software first, then what SDL has, such as OpenGL for 30-bit displays). Throws
// std::runtime_error saying why nothing can draw there. `window` and `decoder` must outlive the screen.
[[nodiscard]] std::unique_ptr<Screen> open_screen(SDL_Window* window, decode::JpegDecoder& decoder,
                                                  int scale);

// A screen that draws into `pixels` (a system's own, such as native Wayland's buffers): each
// designed pixel a block of the window's pixels at their scale. `decoder` must outlive it.
[[nodiscard]] std::unique_ptr<Screen> screen_on_pixels(std::unique_ptr<WindowPixels> pixels,
                                                       decode::JpegDecoder& decoder);

}  // namespace app
