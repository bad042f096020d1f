// windows-probe: the Windows program under Wine beside the Linux program, in one loop on one
// private Xvfb with openbox (as a user's desktop has a window manager): launch to slide 1 on
// screen, Escape to the end of the process, and, at the start pace, how many slides the loop
// went through against how many reached the screen (slides skipped on screen). Prints markdown.
//
// Usage: windows-probe LINUX-VIEWER WINE-LAUNCHER VIEWER.exe [ROUNDS]   (default 5 rounds; exit
// status 1 on any failure)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure.h"
#include "process.h"
#include "screen_watch.h"
#include "slide_matcher.h"
#include "wait.h"
#include "x_client.h"
#include "x_servers.h"

namespace {

using Clock = std::chrono::steady_clock;
using harness::operator""s;

struct Run {
  double launch_ms;  // process start to slide 1 on screen
  double quit_ms;    // Escape to the end of the process
  int slides;        // slides the loop went through while watched at the start pace (0: not watched)
  int presents;      // pictures that reached the screen meanwhile
};

Run run(const std::vector<std::string>& command, harness::XClient& client, const std::string& display_name,
        const harness::SlideMatcher& matcher, bool watch_pace) {
  const auto started = Clock::now();
  harness::ViewerProcess viewer(command, display_name);
  const Window window = client.wait_for_window(viewer.pid(), 60s);
  if (window == None) throw std::runtime_error("no window: " + viewer.stderr_text());
  if (!harness::wait_until([&] { return matcher.identify(client.capture(window)) == 0; }, 60s,
                           std::chrono::microseconds(1000))) {
    throw std::runtime_error("slide 1 never appeared: " + viewer.stderr_text());
  }
  Run result{harness::ms_since(started), 0, 0, 0};
  if (watch_pace) {
    // Each look's advance from the slide before, and the presents between: the loop moves one
    // slide a present unless a present never reached the screen.
    harness::ScreenWatch watch(client, window, matcher);
    int last = watch.look().slot;
    const auto until = Clock::now() + 6s;
    while (Clock::now() < until) {
      const harness::ScreenWatch::Look seen = watch.look();
      result.presents += seen.presents;
      if (seen.slot >= 0 && last >= 0) result.slides += harness::plus(seen.slot, -last);
      if (seen.slot >= 0) last = seen.slot;
    }
  }
  client.focus(window);
  const auto quit = Clock::now();
  client.key("Escape");
  const std::optional<int> status = viewer.wait_for_exit(60s);
  if (status != 0) throw std::runtime_error("did not end with status 0 on Escape: " + viewer.stderr_text());
  result.quit_ms = harness::ms_since(quit);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: windows-probe LINUX-VIEWER WINE-LAUNCHER VIEWER.exe [ROUNDS]\n");
    return 1;
  }
  const int rounds = argc == 5 ? std::max(1, std::atoi(argv[4])) : 5;
  const std::vector<std::vector<std::string>> commands = {{argv[1]}, {argv[2], argv[3]}};
  const char* const names[] = {"Linux program", "Windows program under Wine"};
  try {
    harness::XvfbServer server;
    const harness::WindowManager window_manager(server.display_name());
    harness::XClient client(server.display_name());
    const harness::SlideMatcher matcher;
    std::vector<Run> runs[2];
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t p = (i + static_cast<std::size_t>(round)) % 2;
        runs[p].push_back(run(commands[p], client, server.display_name(), matcher, round == 0));
      }
    }
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const auto r = static_cast<std::size_t>(round);
      ratios.push_back(runs[1][r].launch_ms / runs[0][r].launch_ms);
    }
    std::printf(
        "| program (%d launches each, interleaved, Xvfb + openbox) | launch to slide 1, ms | "
        "Escape to exit, ms | slides gone through / shown in 6 s at the start pace |\n|---|---|---|---|\n",
        rounds);
    for (std::size_t p = 0; p < 2; ++p) {
      std::vector<double> launch;
      std::vector<double> quit;
      for (const Run& r : runs[p]) {
        launch.push_back(r.launch_ms);
        quit.push_back(r.quit_ms);
      }
      const harness::Summary l = harness::summarize(launch);
      const harness::Summary q = harness::summarize(quit);
      std::printf("| %s | %.0f (%.0f-%.0f) | %.0f (%.0f-%.0f) | %d / %d |\n", names[p], l.median, l.low,
                  l.high, q.median, q.low, q.high, runs[p][0].slides, runs[p][0].presents);
    }
    const harness::Summary ratio = harness::summarize(ratios);
    std::printf("\n| launch to slide 1, Wine / Linux, same round | %.1f (%.1f-%.1f) |\n|---|---|\n",
                ratio.median, ratio.low, ratio.high);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "windows-probe: %s\n", error.what());
    return 1;
  }
}
