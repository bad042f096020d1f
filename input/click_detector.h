// Turns left-button presses and releases into clicks and double-clicks, by the times the
// window system stamped on them (not when they were read), the way desktop users expect.
#pragma once

#include <cstdint>

namespace input {

// Largest time between the first and second press of a double-click, and largest distance.
inline constexpr std::uint32_t kDoubleClickTimeMs = 500;
inline constexpr int kDoubleClickRadiusPx = 4;

enum class Gesture { kNone, kClick, kDoubleClick };

class ClickDetector {
 public:
  // A press at time_ms (window-system milliseconds, wrapping) and client pixel (x, y).
  // Returns kDoubleClick for the second press of a double-click; otherwise kNone.
  Gesture press(std::uint32_t time_ms, int x_px, int y_px);
  // A release. Returns kClick when it ends a press that was not the second of a double-click.
  Gesture release();

 private:
  bool have_first_press_ = false;  // a press that a second press may complete
  bool pressed_ = false;
  bool press_was_double_ = false;
  std::uint32_t first_press_ms_ = 0;
  int first_x_px_ = 0;
  int first_y_px_ = 0;
};

}  // namespace input
