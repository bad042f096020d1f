// Keeps the cycle to at most one show per display refresh, as a vsync'd present would, while
// letting a show that changes nothing skip the present altogether.
#pragma once

#include <chrono>
#include <thread>

namespace app {

class FramePacer {
 public:
  // refresh_interval: the display's refresh period (must be positive).
  explicit FramePacer(std::chrono::nanoseconds refresh_interval) : interval_(refresh_interval) {}

  // Returns at once when a refresh period has passed since the last call returned; otherwise
  // sleeps until the next refresh is due. A late call starts the timeline afresh, so frames
  // never come in a burst to catch up.
  void wait_for_next_refresh() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) {
      std::this_thread::sleep_until(next_);
      next_ += interval_;
    } else {
      next_ = now + interval_;
    }
  }

 private:
  std::chrono::nanoseconds interval_;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace app
