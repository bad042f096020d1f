// launch-probe: what a user feels of the viewer, measured from outside under a private Xvfb
// and side by side with two peers run in the same loop: feh showing the same slide, and
// reference-viewer (plain Xlib, the floor). Per launch: time from process start to the slide's
// pixels on screen, and peak RSS. For the viewer also: CPU share and frames per second at the
// start pace and with the pointer at the fastest position. Prints markdown tables.
//
// Usage: launch-probe VIEWER REFERENCE-VIEWER SLIDE-1.jpg [ROUNDS]   (default 15 rounds;
// exit status 1 on any failure)
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout.h"
#include "measure.h"
#include "process.h"
#include "slide_matcher.h"
#include "wait.h"
#include "x_client.h"
#include "x_servers.h"

namespace {

using Clock = std::chrono::steady_clock;
using harness::operator""ms;
using harness::operator""s;
// Polling this often keeps the measuring error of the launch time near a millisecond.
constexpr std::chrono::microseconds kFinePoll{1000};

// A program that shows slide 1 in a window, and where in its window the slide's top-left goes.
struct Program {
  std::string name;
  std::string executable;
  std::vector<std::string> arguments;
  int picture_x_px;
  int picture_y_px;
  bool is_viewer;
};

// Rows of slide 1 that tell it from an empty window: the two brightest, far apart. The peers
// decode with smoother chroma than the viewer's compact planes, so rows match within a level
// or two, not exactly.
struct SlideRows {
  std::array<int, 2> rows;
  std::vector<std::uint32_t> pixels;  // the visible part of slide 1

  bool on_screen(Display* display, Window window, int x_px, int y_px) const {
    for (const int row : rows) {
      XImage* image =
          XGetImage(display, window, x_px, y_px + row, layout::kVisibleWidthPx, 1, AllPlanes, ZPixmap);
      if (image == nullptr) return false;
      long difference = 0;
      for (int x = 0; x < layout::kVisibleWidthPx; ++x) {
        const auto got = static_cast<std::uint32_t>(XGetPixel(image, x, 0));
        difference +=
            harness::channel_difference(got, pixels[harness::pixel_index(x, row, layout::kVisibleWidthPx)]);
      }
      XDestroyImage(image);
      if (difference > 2L * 3 * layout::kVisibleWidthPx) return false;  // mean over 2 levels a channel
    }
    return true;
  }
};

SlideRows slide_rows(const harness::SlideMatcher& matcher) {
  SlideRows result{{}, matcher.visible_slide(0)};
  std::vector<std::pair<long, int>> brightness;
  for (int row = 0; row < layout::kVisibleHeightPx; ++row) {
    long sum = 0;
    for (int x = 0; x < layout::kVisibleWidthPx; ++x) {
      const std::uint32_t v = result.pixels[harness::pixel_index(x, row, layout::kVisibleWidthPx)];
      sum += static_cast<long>(((v >> 16) & 0xFFU) + ((v >> 8) & 0xFFU) + (v & 0xFFU));
    }
    brightness.emplace_back(sum, row);
  }
  std::sort(brightness.rbegin(), brightness.rend());
  result.rows[0] = brightness[0].second;
  const auto far = std::find_if(brightness.begin(), brightness.end(),
                                [&](const auto& b) { return std::abs(b.second - result.rows[0]) >= 100; });
  result.rows[1] = far->second;
  return result;
}

// The first window mapped on the display from now on, as the server reports it.
Window wait_for_map(harness::XClient& client) {
  Window window = None;
  harness::wait_until(
      [&] {
        while (XPending(client.display()) > 0) {
          XEvent event;
          XNextEvent(client.display(), &event);
          if (event.type == MapNotify && window == None) window = event.xmap.window;
        }
        return window != None;
      },
      30s, kFinePoll);
  return window;
}

struct Launch {
  double first_picture_ms;
  double peak_rss_mib;
};

// Viewer's CPU share (% of one core) and frames per second over three seconds.
struct Pace {
  double cpu_percent;
  double frames_per_second;
};

Pace measure_pace(harness::XClient& client, Window window, const harness::SlideMatcher& matcher, pid_t pid) {
  harness::ScreenWatch watch(client, window, matcher);
  const double cpu_before = harness::cpu_seconds(pid);
  const auto start = Clock::now();
  const double fps = harness::presents_per_second(watch, 3s);
  return {100.0 * (harness::cpu_seconds(pid) - cpu_before) / (harness::ms_since(start) / 1000.0), fps};
}

Launch launch(const Program& program, harness::XClient& client, const std::string& display_name,
              const SlideRows& slide, const harness::SlideMatcher& matcher, std::array<Pace, 2>* paces) {
  // Drain the notifications of earlier launches.
  while (XPending(client.display()) > 0) {
    XEvent event;
    XNextEvent(client.display(), &event);
  }
  const auto started = Clock::now();
  harness::ViewerProcess process(program.executable, display_name, {.arguments = program.arguments});
  const Window window = wait_for_map(client);
  if (window == None) throw std::runtime_error(program.name + ": no window: " + process.stderr_text());
  const bool shown = harness::wait_until(
      [&] { return slide.on_screen(client.display(), window, program.picture_x_px, program.picture_y_px); },
      30s, kFinePoll);
  const double elapsed = harness::ms_since(started);
  if (!shown) throw std::runtime_error(program.name + ": slide 1 never appeared: " + process.stderr_text());
  if (program.is_viewer) {
    // Slide 2 on screen means the cycle runs, so binding is complete. (Within a level, so that
    // builds which decode with smoother chroma can be measured too.)
    const auto on_slide_2 = [&] {
      const harness::SlideMatcher::Nearest nearest = matcher.nearest(client.capture(window));
      return nearest.slot == 1 && nearest.mean_difference < 1.0;
    };
    if (!harness::wait_until(on_slide_2, 30s)) {
      throw std::runtime_error("the viewer never showed slide 2");
    }
    if (paces != nullptr) {
      (*paces)[0] = measure_pace(client, window, matcher, process.pid());
      client.move_pointer(window, layout::kBorderPx, layout::kBorderPx);  // pause length 0
      (*paces)[1] = measure_pace(client, window, matcher, process.pid());
    }
  }
  const double rss_mib = static_cast<double>(harness::proc_status_kib(process.pid(), "VmHWM")) / 1024.0;
  kill(process.pid(), SIGTERM);
  if (!process.wait_for_exit(30s)) throw std::runtime_error(program.name + " did not end on SIGTERM");
  return {elapsed, rss_mib};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: launch-probe VIEWER REFERENCE-VIEWER SLIDE-1.jpg [ROUNDS]\n");
    return 1;
  }
  const int rounds = argc == 5 ? std::max(1, std::atoi(argv[4])) : 15;
  const std::vector<Program> programs = {
      {"vexlo-kidney", argv[1], {}, layout::kBorderPx, layout::kBorderPx, true},
      {"feh", "feh", {argv[3]}, 0, 0, false},
      {"reference-viewer", argv[2], {argv[3]}, layout::kBorderPx, layout::kBorderPx, false},
  };
  try {
    harness::XvfbServer server;
    const harness::SlideMatcher matcher;
    const SlideRows slide = slide_rows(matcher);
    harness::XClient client(server.display_name());
    XSelectInput(client.display(), DefaultRootWindow(client.display()), SubstructureNotifyMask);
    XSync(client.display(), False);

    std::vector<std::vector<Launch>> launches(programs.size());
    std::array<Pace, 2> paces{};
    for (int round = 0; round < rounds; ++round) {
      // Each round starts with another program, so none always runs on a machine just warmed by another.
      for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::size_t p = (i + static_cast<std::size_t>(round)) % programs.size();
        const bool measure_paces = programs[p].is_viewer && round == 0;
        launches[p].push_back(launch(programs[p], client, server.display_name(), slide, matcher,
                                     measure_paces ? &paces : nullptr));
      }
    }

    std::vector<double> ratio_feh;
    std::vector<double> ratio_floor;
    for (int round = 0; round < rounds; ++round) {
      const auto r = static_cast<std::size_t>(round);
      ratio_feh.push_back(launches[0][r].first_picture_ms / launches[1][r].first_picture_ms);
      ratio_floor.push_back(launches[0][r].first_picture_ms / launches[2][r].first_picture_ms);
    }
    std::printf(
        "| program (%d launches each, interleaved, under Xvfb) | launch to slide 1, ms: median (min-max) | "
        "peak RSS, MiB: median (min-max) |\n|---|---|---|\n",
        rounds);
    for (std::size_t p = 0; p < programs.size(); ++p) {
      std::vector<double> ms;
      std::vector<double> mib;
      for (const Launch& l : launches[p]) {
        ms.push_back(l.first_picture_ms);
        mib.push_back(l.peak_rss_mib);
      }
      const harness::Summary t = harness::summarize(ms);
      const harness::Summary m = harness::summarize(mib);
      std::printf("| %s | %.1f (%.1f-%.1f) | %.1f (%.1f-%.1f) |\n", programs[p].name.c_str(), t.median, t.low,
                  t.high, m.median, m.low, m.high);
    }
    const harness::Summary feh = harness::summarize(ratio_feh);
    const harness::Summary floor = harness::summarize(ratio_floor);
    std::printf("\n| ratio of launch times, same round | median (min-max) |\n|---|---|\n");
    std::printf("| vexlo-kidney / feh | %.2f (%.2f-%.2f) |\n", feh.median, feh.low, feh.high);
    std::printf("| vexlo-kidney / reference-viewer | %.2f (%.2f-%.2f) |\n", floor.median, floor.low,
                floor.high);
    std::printf("\n| vexlo-kidney running | CPU, %% of one core | frames per second |\n|---|---|---|\n");
    std::printf("| start pace | %.0f | %.1f |\n", paces[0].cpu_percent, paces[0].frames_per_second);
    std::printf("| pointer at the fastest position | %.0f | %.1f |\n", paces[1].cpu_percent,
                paces[1].frames_per_second);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "launch-probe: %s\n", error.what());
    return 1;
  }
}
