#include "measure.h"

#include <fstream>

#include "layout.h"

namespace xharness {

double forward_frames_per_second(XClient& client, Window window, const SlideMatcher& matcher,
                                 std::chrono::milliseconds duration) {
  int last = -1;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  wait_until(
      [&] {
        const int now = matcher.identify(client.capture(window));
        if (now >= 0) {
          if (last >= 0) frames += (now - last + layout::kSlideCount) % layout::kSlideCount;
          last = now;
        }
        return false;
      },
      duration);
  return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long proc_status_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace xharness
