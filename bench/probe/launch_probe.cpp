// launch-probe: measures what a user feels of the viewer under a private Xvfb, over repeated
// launches: time from process start to the first slide's pixels on screen, peak RSS once all
// slides are bound, CPU share while running, and frame rates at the start pace and after a
// pointer move. Prints one table.
//
// Usage: launch-probe VIEWER [LAUNCHES]   (default 15 launches; exit status 1 on any failure)
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "measure.h"
#include "slide_matcher.h"
#include "x_session.h"

namespace {

using Clock = std::chrono::steady_clock;
// Polling this often keeps the measuring error of the launch time well under a millisecond.
constexpr std::chrono::microseconds kFinePoll{1000};
using e2e::operator""ms;
using e2e::operator""s;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One row of the picture area, cheap enough to poll every fraction of a millisecond.
bool row_matches(Display* display, Window window, const decode::Image& slide, int row) {
  XImage* image = XGetImage(display, window, 2, 2 + row, 1014, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool same = true;
  for (int x = 0; x < 1014 && same; ++x) {
    same = (static_cast<std::uint32_t>(XGetPixel(image, x, 0)) & 0xFFFFFFU) ==
           (slide.pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(slide.width_px)) +
                         static_cast<std::size_t>(x)] &
            0xFFFFFFU);
  }
  XDestroyImage(image);
  return same;
}

double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0;
  double stime = 0;
  fields >> utime >> stime;
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Summary {
  double median;
  double low;
  double high;
};

Summary summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = (n % 2) != 0U ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: launch-probe VIEWER [LAUNCHES]\n");
    return 1;
  }
  const std::string viewer_path = argv[1];
  const int launches = argc == 3 ? std::max(1, std::atoi(argv[2])) : 15;
  try {
    e2e::XvfbServer server;
    e2e::SlideMatcher matcher;
    e2e::XClient client(server.display_name());
    XSelectInput(client.display(), DefaultRootWindow(client.display()), SubstructureNotifyMask);
    XSync(client.display(), False);
    std::vector<double> first_frame_ms;
    std::vector<double> peak_rss_mib;
    std::vector<double> cpu_share;
    double start_fps = 0;
    double pointer_fps = 0;
    for (int launch = 0; launch < launches; ++launch) {
      const auto started = Clock::now();
      e2e::ViewerProcess viewer(viewer_path, server.display_name());
      // The window is found from the server's map notifications rather than by polling the
      // window tree, which would load the server while the viewer starts.
      Window window = None;
      e2e::wait_until(
          [&] {
            while (XPending(client.display()) > 0) {
              XEvent event;
              XNextEvent(client.display(), &event);
              if (event.type == MapNotify) {
                const auto mine = client.windows_of(viewer.pid());
                if (std::find(mine.begin(), mine.end(), event.xmap.window) != mine.end())
                  window = event.xmap.window;
              }
            }
            return window != None;
          },
          30s, kFinePoll);
      if (window == None) throw std::runtime_error("no window: " + viewer.stderr_text());
      // Two rows far apart must both show slide 1, then the whole picture is checked.
      const bool shown = e2e::wait_until(
          [&] {
            return row_matches(client.display(), window, matcher.slide(0), 100) &&
                   row_matches(client.display(), window, matcher.slide(0), 600);
          },
          30s, kFinePoll);
      const double elapsed = ms_since(started);
      if (!shown ||
          matcher.identify(client.capture(window, e2e::kClientWidthPx, e2e::kClientHeightPx)) != 0) {
        throw std::runtime_error("slide 1 never appeared");
      }
      first_frame_ms.push_back(elapsed);
      // Slide 2 on screen means the cycle runs, so binding is complete.
      e2e::wait_until(
          [&] {
            return matcher.identify(client.capture(window, e2e::kClientWidthPx, e2e::kClientHeightPx)) == 1;
          },
          30s);
      peak_rss_mib.push_back(static_cast<double>(e2e::proc_status_kib(viewer.pid(), "VmHWM")) / 1024.0);
      const double cpu_before = cpu_seconds(viewer.pid());
      const auto cpu_start = Clock::now();
      if (launch == 0) {
        start_fps = e2e::forward_frames_per_second(client, window, matcher, 3s);
      } else {
        e2e::wait_until([] { return false; }, 1s);
      }
      cpu_share.push_back(100.0 * (cpu_seconds(viewer.pid()) - cpu_before) / (ms_since(cpu_start) / 1000.0));
      if (launch == 0) {
        client.move_pointer(window, 1000, 700);
        pointer_fps = e2e::forward_frames_per_second(client, window, matcher, 3s);
      }
      client.close_by_window_manager(window);
      if (viewer.wait_for_exit(30s) != 0) throw std::runtime_error("viewer did not exit cleanly");
    }
    const Summary launch = summarize(first_frame_ms);
    const Summary rss = summarize(peak_rss_mib);
    const Summary cpu = summarize(cpu_share);
    std::printf("| measure (%d launches under Xvfb) | median | min | max |\n|---|---|---|---|\n", launches);
    std::printf("| launch to slide 1 on screen, ms | %.1f | %.1f | %.1f |\n", launch.median, launch.low,
                launch.high);
    std::printf("| peak RSS after binding, MiB | %.1f | %.1f | %.1f |\n", rss.median, rss.low, rss.high);
    std::printf("| CPU share while running, %% of one core | %.0f | %.0f | %.0f |\n", cpu.median, cpu.low,
                cpu.high);
    std::printf("| frames per second at the start pace | %.1f | | |\n", start_fps);
    std::printf("| frames per second after a pointer move to (1000, 700) | %.1f | | |\n", pointer_fps);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "launch-probe: %s\n", error.what());
    return 1;
  }
}
