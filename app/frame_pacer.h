// Keeps the cycle to at most one show per display refresh, as a vsync'd present would, while
// letting a show that changes nothing skip the present altogether.
#pragma once

#include <chrono>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // How to wait for a moment: the desktop's own sleep (a browser must keep its event loop).
  using SleepUntil = void (*)(Clock::time_point deadline);

  // refresh_interval: the display's refresh period (must be positive).
  FramePacer(std::chrono::nanoseconds refresh_interval, SleepUntil sleep_until)
      : interval_(refresh_interval), sleep_until_(sleep_until) {}

  // Returns at once when a refresh period has passed since the last call returned; otherwise
  // sleeps until the next refresh is due. A late call starts the timeline afresh, so frames
  // never come in a burst to catch up.
  void wait_for_next_refresh() {
    const auto now = Clock::now();
    if (now < next_) {
      sleep_until_(next_);
      next_ += interval_;
    } else {
      next_ = now + interval_;
    }
  }

 private:
  std::chrono::nanoseconds interval_;
  SleepUntil sleep_until_;
  Clock::time_point next_{};
};

}  // namespace app
