// Counts presses of a button in a row, for a window system that reports each press alone (native
// Wayland): as SDL counts them where it reads the events, so that a double-click means the same
// on every system.
#pragma once

#include <chrono>
#include <cstdlib>

namespace app {

class ClickCounter {
 public:
  // SDL's own defaults where the system states none: presses this long apart, or this far apart
  // in window pixels along either axis, start a new row.
  static constexpr std::chrono::milliseconds kGapThatEndsARow{500};
  static constexpr int kFarthestPx = 32;

  // A press at (x_px, y_px) at `now`: how many presses in a row it makes, itself included (at
  // most 255, as SDL reports them).
  int press(std::chrono::steady_clock::time_point now, int x_px, int y_px) {
    if (clicks_ == 0 || now - last_press_ >= kGapThatEndsARow || std::abs(x_px - x_px_) > kFarthestPx ||
        std::abs(y_px - y_px_) > kFarthestPx) {
      clicks_ = 0;
    }
    last_press_ = now;
    x_px_ = x_px;
    y_px_ = y_px;
    if (clicks_ < kMostClicks) ++clicks_;
    return clicks_;
  }
  // The presses in a row the last press made, which its release reports too.
  [[nodiscard]] int clicks() const { return clicks_; }

 private:
  std::chrono::steady_clock::time_point last_press_{};
  int clicks_ = 0;
  static constexpr int kMostClicks = 255;
  int x_px_ = 0;  // where the last press was
  int y_px_ = 0;
};

}  // namespace app
