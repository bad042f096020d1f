/*
 * Retries `condition` until it holds or a steady-clock deadline passes, sleeping `poll` between
 * tries.
 */
#include "wait.h"

#include <thread>

namespace harness {

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::microseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The condition is tried before the deadline is checked, so even a zero timeout tries it once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace harness
