// The program's one window as a window system makes it: where slides are drawn (a Screen), what
// the user does in it (read as window_input.h translates it), and the pace of its display. SDL's
// window serves X11, Windows and the page (sdl_window.h); a system may have its own where SDL's
// costs too much there (native Wayland: desktop::own_window).
#pragma once

#include <chrono>

#include "screen.h"
#include "window_input.h"

namespace app {

// What one event of the window system's means to the program.
struct WindowEvent {
  enum class Kind : std::uint8_t {
    kInput,    // the user's hands: `input`, for the handlers
    kClose,    // the user closed the window
    kExposed,  // the picture was lost: show it again
    kResized,  // the window's pixels changed size or scale: draw afresh
  };
  Kind kind = Kind::kInput;
  InputBatch input;
};

class ProgramWindow {
 public:
  virtual ~ProgramWindow() = default;

  // Window pixels per designed pixel in the window's own coordinates, across and down: the
  // desktop's scale where the window is sized by it (X11), else 1.
  [[nodiscard]] virtual int scale() const = 0;
  // Where slides are drawn; lives as long as the window.
  [[nodiscard]] virtual Screen& screen() = 0;
  // The next event the window system has brought, without waiting for one; false when there is
  // none left. Throws std::runtime_error, in the user's terms, for a failure it reported (the
  // display lost, the window taken away).
  virtual bool poll_event(WindowEvent& event) = 0;
  // After each pump and each present: what the system does between them (failures it reported
  // meanwhile, the frame's place, a host's own turn). Throws as poll_event does.
  virtual void after_work() = 0;
  // A picture was handed to the window system: whatever it takes for it to reach the screen now.
  virtual void picture_presented() = 0;
  // The display's refresh period.
  [[nodiscard]] virtual std::chrono::nanoseconds refresh_interval() const = 0;
};

}  // namespace app
