// wayland-probe: the viewer natively on Wayland (a headless sway, software-rendered, its output at
// 1000 Hz so that a look at the screen need not wait for a refresh) in its own window, beside the
// same viewer on X11 (a private Xvfb, and through the same sway's Xwayland, seen on screen as the
// Wayland sides are), through SDL's own Wayland window (SDL_VIDEODRIVER=wayland,
// which draws through OpenGL ES, as the viewer did before it had a window of its own), and beside
// two image viewers Debian has, as peers: mpv drawing into shared memory (--vo=wlshm, the slides
// at 60 a second) and imv. All in one loop, each round in another order: launch to its first
// picture on screen, peak RSS and threads once running, and whether EGL, Mesa's drivers or LLVM
// are mapped. Each side is watched with its own tool (grim on Wayland, XGetImage on X11), whose
// cost per look is measured too and bounds the launch figures' resolution. Prints markdown.
//
// The viewer's first picture is a slide known pixel for pixel; a peer's, which it scales as it
// likes, is the first look at the middle of its window that is no longer the empty output.
//
// Usage: wayland-probe VIEWER SLIDES_FOLDER [ROUNDS]   (default 5 rounds; exit status 1 on any failure)
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
  double launch_ms;     // process start to the first picture on screen
  double look_ms;       // the mean cost of one look at the screen meanwhile
  double peak_rss_mib;  // once running (another picture after the first, or 2 s on)
  long threads;
  bool gl_mapped;  // libEGL, a Mesa driver or libLLVM in its address space
};

// Whether `pid` has the OpenGL stack mapped: libEGL, Mesa's DRI drivers, libLLVM.
bool gl_mapped(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libEGL") != std::string::npos || line.find("_dri.so") != std::string::npos ||
        line.find("libLLVM") != std::string::npos || line.find("libGLES") != std::string::npos)
      return true;
  }
  return false;
}

// Watches the started program for its first picture with `shown` (true once one is on screen),
// then lets it run until `running` says so.
Run run(harness::ViewerProcess& program, const std::function<bool()>& shown,
        const std::function<bool()>& running) {
  const auto started = Clock::now();
  int looks = 0;
  if (!harness::wait_until(
          [&] {
            ++looks;
            return shown();
          },
          60s, std::chrono::microseconds(1000)))
    throw std::runtime_error("no picture appeared: " + program.stderr_text());
  Run result{harness::ms_since(started), 0, 0, 0, false};
  result.look_ms = result.launch_ms / looks;
  if (!harness::wait_until(running, 60s))
    throw std::runtime_error("it never ran on: " + program.stderr_text());
  result.peak_rss_mib = static_cast<double>(harness::proc_status_kib(program.pid(), "VmHWM")) / 1024.0;
  result.threads = harness::proc_status_kib(program.pid(), "Threads");
  result.gl_mapped = gl_mapped(program.pid());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: wayland-probe VIEWER SLIDES_FOLDER [ROUNDS]\n");
    return 1;
  }
  const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::vector<std::string> viewer = {argv[1]};
  const std::string slides = argv[2];
  try {
    const harness::SlideMatcher matcher;
    const harness::XvfbServer server;
    harness::XClient client(server.display_name());
    const harness::SwayCompositor sway(harness::SwayCompositor::Layout::kProgramFloatsInTheCorner, 1, 1000,
                                       true);
    if (!harness::wait_until([&] { return !sway.x_display().empty(); }, 30s))
      throw std::runtime_error("sway started no Xwayland");
    // The peers float at the output's corner too, at the viewer's size.
    for (const char* app_id : {"mpv", "imv"}) {
      if (!sway.command(std::string("for_window [app_id=\"^") + app_id +
                        "$\"] \"floating enable, resize set " + std::to_string(layout::kClientWidthPx) + " " +
                        std::to_string(layout::kClientHeightPx) + ", move position 0 0\""))
        throw std::runtime_error("sway takes no window rule");
    }
    const auto viewer_slot = [&] {
      return matcher.identify(sway.capture(0, 0, layout::kClientWidthPx, layout::kClientHeightPx));
    };
    // The empty output, as a peer's window's middle shows before its first picture.
    const std::vector<std::uint32_t> empty =
        sway.capture(layout::kClientWidthPx / 2 - 50, layout::kClientHeightPx / 2 - 50, 100, 100);
    const auto peer_shown = [&] {
      const std::vector<std::uint32_t> middle =
          sway.capture(layout::kClientWidthPx / 2 - 50, layout::kClientHeightPx / 2 - 50, 100, 100);
      if (middle.size() != empty.size()) return false;
      std::size_t changed = 0;
      for (std::size_t i = 0; i < middle.size(); ++i)
        changed += middle[i] != empty[i] && middle[i] != 0 ? 1 : 0;
      return changed > middle.size() / 2;
    };
    const auto on_x11 = [&]() -> Run {
      harness::ViewerProcess program(viewer, server.display_name());
      int first = -1;
      const auto slot = [&] {
        const Window window = client.wait_for_window(program.pid(), std::chrono::milliseconds(0));
        return window == None ? -1 : matcher.identify(client.capture(window));
      };
      return run(
          program, [&] { return (first = slot()) >= 0; }, [&] { return slot() >= 0 && slot() != first; });
    };
    const auto on_wayland = [&](const std::vector<std::string>& command,
                                const std::vector<std::string>& variables, bool is_viewer) -> Run {
      std::vector<std::string> set = sway.client_variables();
      set.insert(set.end(), variables.begin(), variables.end());
      harness::ViewerProcess program(command, "", {.set_variables = set});
      if (is_viewer) {
        int first = -1;
        return run(
            program, [&] { return (first = viewer_slot()) >= 0; },
            [&] { return viewer_slot() >= 0 && viewer_slot() != first; });
      }
      const auto since = Clock::now();
      return run(program, peer_shown, [&] { return Clock::now() - since >= 2s; });
    };
    // The same X11 program as a client of the same compositor, seen the same way. Xwayland lets
    // only its own user connect: the user sway runs as (nobody, where the bench runs as root).
    std::vector<std::string> as_sways_user = viewer;
    if (geteuid() == 0)
      as_sways_user.insert(as_sways_user.begin(),
                           {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const auto through_xwayland = [&]() -> Run {
      harness::ViewerProcess program(as_sways_user, sway.x_display(),
                                     {.unset_variables = {"WAYLAND_DISPLAY"}});
      int first = -1;
      return run(
          program, [&] { return (first = viewer_slot()) >= 0; },
          [&] { return viewer_slot() >= 0 && viewer_slot() != first; });
    };
    struct Side {
      const char* name;
      std::function<Run()> launch;
      std::vector<Run> runs;
    };
    std::vector<Side> sides = {
        {"X11 (Xvfb)", on_x11, {}},
        {"X11 through Xwayland (sway)", through_xwayland, {}},
        {"native Wayland, its own window", [&] { return on_wayland(viewer, {}, true); }, {}},
        {"native Wayland, SDL's window (OpenGL ES; before)",
         [&] { return on_wayland(viewer, {"SDL_VIDEODRIVER=wayland"}, true); },
         {}},
        {"mpv --vo=wlshm, the slides at 60 a second",
         [&] {
           return on_wayland({"mpv", "--vo=wlshm", "--no-config", "--no-audio", "--loop-playlist=inf",
                              "--mf-fps=60", "mf://" + slides + "/*.jpg"},
                             {}, false);
         },
         {}},
        {"imv",
         [&] {
           return on_wayland({"imv-wayland", slides}, {}, false);
         },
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
        "| program (%d launches each, interleaved) | launch to a picture on screen, ms | one look at the "
        "screen, ms | peak RSS once running, MiB | threads | EGL, Mesa's drivers or LLVM mapped |\n"
        "|---|---|---|---|---|---|\n",
        rounds);
    for (const Side& side : sides) {
      std::vector<double> launch;
      std::vector<double> look;
      std::vector<double> rss;
      std::vector<double> threads;
      bool gl = false;
      for (const Run& r : side.runs) {
        launch.push_back(r.launch_ms);
        look.push_back(r.look_ms);
        rss.push_back(r.peak_rss_mib);
        threads.push_back(static_cast<double>(r.threads));
        gl = gl || r.gl_mapped;
      }
      const harness::Summary l = harness::summarize(launch);
      const harness::Summary k = harness::summarize(look);
      const harness::Summary m = harness::summarize(rss);
      const harness::Summary t = harness::summarize(threads);
      std::printf("| %s | %.0f (%.0f-%.0f) | %.1f | %.1f (%.1f-%.1f) | %.0f | %s |\n", side.name, l.median,
                  l.low, l.high, k.median, m.median, m.low, m.high, t.median, gl ? "yes" : "no");
    }
    // Over X11 on its own server, and over X11 through Xwayland, which is seen on screen as the
    // Wayland sides are (through the compositor and grim).
    std::printf(
        "\n| launch to a picture on screen, in the same round | over X11 (Xvfb): median (range) | over X11 "
        "through "
        "Xwayland: median (range) |\n|---|---|---|\n");
    for (std::size_t side = 2; side < sides.size(); ++side) {
      std::printf("| %s |", sides[side].name);
      for (std::size_t base = 0; base < 2; ++base) {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < sides[base].runs.size(); ++r)
          ratios.push_back(sides[side].runs[r].launch_ms / sides[base].runs[r].launch_ms);
        const harness::Summary ratio = harness::summarize(ratios);
        std::printf(" %.2f (%.2f-%.2f) |", ratio.median, ratio.low, ratio.high);
      }
      std::printf("\n");
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wayland-probe: %s\n", error.what());
    return 1;
  }
}
