// wayland-probe: the viewer natively on Wayland (a headless sway, software-rendered), drawing into
// shared-memory buffers of its own (wl_shm) and, as it did before, through SDL's OpenGL ES
// renderer (SDL_RENDER_DRIVER=opengles2), beside the same viewer on X11 (a private Xvfb), in one
// loop: launch to its first slide on screen, peak RSS and threads once the loop runs. Each side is watched
// with its own tool (grim on Wayland, XGetImage on X11), whose cost per look is measured too and bounds the
// launch figures' resolution. Prints markdown.
//
// Usage: wayland-probe VIEWER [ROUNDS]   (default 5 rounds; exit status 1 on any failure)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure.h"
#include "process.h"
#include "slide_matcher.h"
#include "sway_compositor.h"
#include "wait.h"
#include "x_client.h"
#include "x_servers.h"

namespace {

using Clock = std::chrono::steady_clock;
using harness::operator""s;

struct Run {
  double launch_ms;     // process start to the first slide on screen
  double look_ms;       // the mean cost of one look at the screen meanwhile
  double peak_rss_mib;  // once the loop runs (another slide after the first on screen)
  long threads;
};

// Watches the started viewer for its first slide on screen and then another, with
// `slot_on_screen` (-1 while none is known). A look on Wayland takes longer than slide 1 stays
// on screen, so the first slide is whichever a look catches first.
Run run(harness::ViewerProcess& viewer, const std::function<int()>& slot_on_screen) {
  const auto started = Clock::now();
  int looks = 0;
  const auto look = [&] {
    ++looks;
    return slot_on_screen();
  };
  int first = -1;
  if (!harness::wait_until([&] { return (first = look()) >= 0; }, 60s, std::chrono::microseconds(1000)))
    throw std::runtime_error("no slide appeared: " + viewer.stderr_text());
  Run result{harness::ms_since(started), 0, 0, 0};
  result.look_ms = result.launch_ms / looks;
  if (!harness::wait_until(
          [&] {
            const int now = look();
            return now >= 0 && now != first;
          },
          60s))
    throw std::runtime_error("the loop never ran: " + viewer.stderr_text());
  result.peak_rss_mib = static_cast<double>(harness::proc_status_kib(viewer.pid(), "VmHWM")) / 1024.0;
  result.threads = harness::proc_status_kib(viewer.pid(), "Threads");
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: wayland-probe VIEWER [ROUNDS]\n");
    return 1;
  }
  const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::vector<std::string> command = {argv[1]};
  try {
    const harness::SlideMatcher matcher;
    const harness::XvfbServer server;
    harness::XClient client(server.display_name());
    const harness::SwayCompositor sway;
    const auto on_x11 = [&]() -> Run {
      harness::ViewerProcess viewer(command, server.display_name());
      return run(viewer, [&] {
        const Window window = client.wait_for_window(viewer.pid(), std::chrono::milliseconds(0));
        return window == None ? -1 : matcher.identify(client.capture(window));
      });
    };
    const auto on_wayland = [&](const std::vector<std::string>& variables) {
      std::vector<std::string> set = sway.client_variables();
      set.insert(set.end(), variables.begin(), variables.end());
      harness::ViewerProcess viewer(command, "", {.set_variables = set});
      return run(viewer, [&] {
        return matcher.identify(sway.capture(0, 0, layout::kClientWidthPx, layout::kClientHeightPx));
      });
    };
    struct Side {
      const char* name;
      std::function<Run()> launch;
      std::vector<Run> runs;
    };
    std::vector<Side> sides = {
        {"X11 (Xvfb)", on_x11, {}},
        {"native Wayland, wl_shm (sway, pixman)", [&] { return on_wayland({}); }, {}},
        {"native Wayland, SDL's OpenGL ES (sway, pixman; llvmpipe)",
         [&] { return on_wayland({"SDL_RENDER_DRIVER=opengles2"}); },
         {}},
    };
    // Each round in another order, so that no side always follows the same one.
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < sides.size(); ++i) {
        Side& side = sides[(i + static_cast<std::size_t>(round)) % sides.size()];
        side.runs.push_back(side.launch());
      }
    }
    std::printf(
        "| viewer (%d launches each, interleaved) | launch to a slide on screen, ms | one look at the "
        "screen, ms | peak RSS once running, MiB | threads |\n|---|---|---|---|---|\n",
        rounds);
    for (const Side& side : sides) {
      std::vector<double> launch;
      std::vector<double> look;
      std::vector<double> rss;
      std::vector<double> threads;
      for (const Run& r : side.runs) {
        launch.push_back(r.launch_ms);
        look.push_back(r.look_ms);
        rss.push_back(r.peak_rss_mib);
        threads.push_back(static_cast<double>(r.threads));
      }
      const harness::Summary l = harness::summarize(launch);
      const harness::Summary k = harness::summarize(look);
      const harness::Summary m = harness::summarize(rss);
      const harness::Summary t = harness::summarize(threads);
      std::printf("| %s | %.0f (%.0f-%.0f) | %.1f | %.1f (%.1f-%.1f) | %.0f |\n", side.name, l.median, l.low,
                  l.high, k.median, m.median, m.low, m.high, t.median);
    }
    std::printf(
        "\n| launch to a slide on screen, over X11's in the same round | median (range) |\n|---|---|\n");
    for (std::size_t side = 1; side < sides.size(); ++side) {
      std::vector<double> ratios;
      for (std::size_t r = 0; r < sides[0].runs.size(); ++r)
        ratios.push_back(sides[side].runs[r].launch_ms / sides[0].runs[r].launch_ms);
      const harness::Summary ratio = harness::summarize(ratios);
      std::printf("| %s | %.2f (%.2f-%.2f) |\n", sides[side].name, ratio.median, ratio.low, ratio.high);
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wayland-probe: %s\n", error.what());
    return 1;
  }
}
