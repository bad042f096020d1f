// soak: runs the viewer under a private Xvfb with random real input (keys, pointer moves,
// clicks; never Escape or a double-click) and samples its resident memory every 10 s.
// Reports whether it stayed alive and how much RSS grew after warm-up.
//
// Usage: soak VIEWER [MINUTES]   (default 10; exit status 1 if the viewer died or failed)
#include <X11/Xlib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "measure.h"
#include "process.h"
#include "wait.h"
#include "x_client.h"
#include "x_servers.h"

namespace {

using Clock = std::chrono::steady_clock;
using harness::operator""ms;
using harness::operator""s;

}  // namespace

// Runs one viewer for the whole soak, feeding it random input between short sleeps and sampling
// its RSS as it goes, then closes it through the window manager; the result is 0 only if the
// viewer then exits with status 0.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: soak VIEWER [MINUTES]\n");
    return 1;
  }
  // A count below 1 (or text that atoi reads as 0) becomes 1 minute; for example "0" gives 1.
  const auto duration = std::chrono::minutes(argc == 3 ? std::max(1, std::atoi(argv[2])) : 10);
  try {
    harness::XvfbServer server;
    harness::XClient client(server.display_name());
    harness::ViewerProcess viewer(argv[1], server.display_name());
    const Window window = client.wait_for_window(viewer.pid(), 30s);
    if (window == None) throw std::runtime_error("no window: " + viewer.stderr_text());
    client.focus(window);

    // A fixed seed gives each run the same sequence of choices, though their timing still varies.
    std::mt19937 rng(12345);
    const std::vector<std::string> keys = {"minus",  "KP_Add", "comma", "slash",  "KP_Multiply", "space",
                                           "period", "a",      "7",     "Return", "BackSpace",   "Tab"};
    const auto start = Clock::now();
    auto next_sample = start;
    auto last_click = start;
    // -1 marks that no warm-up sample has been taken yet.
    long warm_rss = -1;
    long max_rss = 0;
    long last_rss = 0;
    long events = 0;
    std::printf("| minute | RSS MiB |\n|---|---|\n");
    while (Clock::now() - start < duration) {
      // A zero wait only polls; any exit before the soak ends counts as a failure.
      if (viewer.wait_for_exit(0ms)) throw std::runtime_error("the viewer ended: " + viewer.stderr_text());
      // A draw of 0 to 44 sends a key, 45 to 94 moves the pointer and 95 to 99 clicks, so about
      // 45%, 50% and 5%; a click skipped for being too soon still counts in events.
      const int action = std::uniform_int_distribution<int>(0, 99)(rng);
      if (action < 45) {
        client.key(keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)]);
      } else if (action < 95) {
        // The ranges start 50 px below zero, so some moves land outside the window's top-left
        // edge.
        client.move_pointer(window, std::uniform_int_distribution<int>(-50, 1070)(rng),
                            std::uniform_int_distribution<int>(-50, 790)(rng));
      } else if (Clock::now() - last_click > 800ms) {  // clicks far apart: never a double-click
        client.click();
        last_click = Clock::now();
      }
      ++events;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 40)(rng)));
      // next_sample advances from its own previous value, so samples stay on a 10 s grid, and a
      // pass that overran catches up with back-to-back samples.
      if (Clock::now() >= next_sample) {
        last_rss = harness::proc_status_kib(viewer.pid(), "VmRSS");
        const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
        // The warm-up figure is the first sample taken at or after one minute.
        if (minutes >= 1.0 && warm_rss < 0) warm_rss = last_rss;  // after a minute of warm-up
        max_rss = std::max(max_rss, last_rss);
        std::printf("| %.1f | %.1f |\n", minutes, static_cast<double>(last_rss) / 1024.0);
        std::fflush(stdout);
        next_sample += 10s;
      }
    }
    client.close_by_window_manager(window);
    // An empty result, when the viewer has not exited within 30 s, prints as -1 and fails the
    // comparison below.
    const auto status = viewer.wait_for_exit(30s);
    std::printf("\nsoak: %ld input events over %ld minutes; alive throughout; exit status %d\n", events,
                static_cast<long>(duration.count()), status.value_or(-1));
    std::printf("soak: RSS after warm-up %.2f MiB, at the end %.2f MiB, growth %.2f MiB, peak %.2f MiB\n",
                static_cast<double>(warm_rss) / 1024.0, static_cast<double>(last_rss) / 1024.0,
                static_cast<double>(last_rss - warm_rss) / 1024.0, static_cast<double>(max_rss) / 1024.0);
    return status == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "soak: %s\n", error.what());
    return 1;
  }
}
