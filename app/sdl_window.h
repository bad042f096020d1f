// The program's window on SDL (X11, Windows, a page): SDL's video up for its whole life, the
// window placed on the usable part of the pointer's monitor at the desktop's scale where it fits,
// drawn into by the cheapest screen SDL offers there, and SDL's events read as the program's.
#pragma once

#include <memory>

#include "jpeg_decoder.h"
#include "program_window.h"
#include "sdl_owners.h"

namespace app {

class SdlWindow final : public ProgramWindow {
 public:
  // Starts SDL's video and opens the window with its caption and an empty picture area, at the
  // desktop's scale where it fits (each designed pixel a block of scale x scale): centred on the
  // usable part of the monitor that holds the pointer, or with its top-left corner there when it
  // does not fit; not resizable. `decoder` outlives the window. Throws std::runtime_error naming
  // what failed.
  explicit SdlWindow(decode::JpegDecoder& decoder);

  [[nodiscard]] int scale() const override { return scale_; }
  [[nodiscard]] Screen& screen() override { return *screen_; }
  bool poll_event(WindowEvent& event) override;
  void after_work() override;
  void picture_presented() override;
  [[nodiscard]] std::chrono::nanoseconds refresh_interval() const override;

 private:
  SdlVideo video_;  // first made, last gone
  WindowPtr window_;
  int scale_ = 1;
  std::unique_ptr<Screen> screen_;
};

}  // namespace app
