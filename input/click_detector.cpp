#include "click_detector.h"

#include <cstdlib>

namespace input {

Gesture ClickDetector::press(std::uint32_t time_ms, int x_px, int y_px) {
  pressed_ = true;
  // Unsigned difference keeps working across the 32-bit millisecond wrap.
  const bool completes_double = have_first_press_ && time_ms - first_press_ms_ <= kDoubleClickTimeMs &&
                                std::abs(x_px - first_x_px_) <= kDoubleClickRadiusPx &&
                                std::abs(y_px - first_y_px_) <= kDoubleClickRadiusPx;
  if (completes_double) {
    have_first_press_ = false;  // a third press starts afresh
    press_was_double_ = true;
    return Gesture::kDoubleClick;
  }
  have_first_press_ = true;
  press_was_double_ = false;
  first_press_ms_ = time_ms;
  first_x_px_ = x_px;
  first_y_px_ = y_px;
  return Gesture::kNone;
}

Gesture ClickDetector::release() {
  if (!pressed_) return Gesture::kNone;  // the press went to another window
  pressed_ = false;
  return press_was_double_ ? Gesture::kNone : Gesture::kClick;
}

}  // namespace input
