// Waiting for a condition with a generous limit, never for a fixed time: the machine running the
// tests and benchmarks may be busy.
#pragma once

#include <chrono>
#include <functional>

namespace harness {

using namespace std::chrono_literals;

// Polls `condition` every `poll` until it holds (true) or `timeout` passes (false).
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::microseconds poll = 5ms);

}  // namespace harness
