// The window's own pixels, where the screen writes a picture straight in: SDL's window surface
// (shared memory with the X server; Windows' bitmap), or buffers of the program's own where SDL
// has no software path (native Wayland's own window: app/linux/wayland/pixels.h).
#pragma once

#include <optional>

#include "area.h"
#include "jpeg_decoder.h"

namespace app {

// Pixels to draw one picture into, until it is presented.
struct PixelTarget {
  unsigned char* pixels;  // the top-left pixel, rows pitch_bytes apart
  int pitch_bytes;
  int width_px;
  int height_px;
  decode::PixelLayout layout;
  int scale;   // window pixels per designed pixel, across and down
  bool fresh;  // holds nothing drawn before: the border must be drawn too
};

class WindowPixels {
 public:
  virtual ~WindowPixels() = default;

  // The pixels the next picture goes into; nullopt where none are free now (the display still
  // holds them all): the picture is then drawn once some are (Screen::catch_up). Throws
  // std::runtime_error naming what failed.
  virtual std::optional<PixelTarget> acquire() = 0;

  // Puts the acquired pixels on screen, `changed` (in them) having changed since they were last
  // shown; `whole` when all of them may have. Throws std::runtime_error naming what failed.
  virtual void present(const Area& changed, bool whole) = 0;

  // Shows again what was presented last, where the window system lost it.
  virtual void show_again() = 0;

  // The window's size or scale changed: pixels acquired from now on are fresh. Returns whether
  // the picture must be drawn again now; false where the window system asks for it itself (an
  // expose, then show_again's caller draws).
  [[nodiscard]] virtual bool invalidate() = 0;
};

}  // namespace app
