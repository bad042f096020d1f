// The viewer natively on Wayland (WAYLAND_DISPLAY alone set), under a headless sway: what a
// user of a Wayland desktop without X sees and types.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "measure.h"
#include "sway_compositor.h"
#include "viewer_fixture.h"
#include "weston_compositor.h"

namespace e2e {
namespace {

using harness::SwayCompositor;

// `text` as a regular expression that matches it alone.
std::string literal_pattern(std::string_view text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// The environment of a viewer under `sway`. (Its window is the program's own, so the sanitizers'
// leak checks hold there as on X11.)
std::vector<std::string> variables_for(const SwayCompositor& sway) { return sway.client_variables(); }

// The slide on sway's screen where the program's window floats (its corner), -1 where none is.
int slot_on_screen(const SlideMatcher& matcher, const SwayCompositor& sway) {
  return matcher.identify(sway.capture(0, 0, layout::kClientWidthPx, layout::kClientHeightPx));
}

// Whether the same slide comes to stand on screen for longer than any frame takes at the start
// pace, within a generous time.
bool stands(const SlideMatcher& matcher, const SwayCompositor& sway) {
  int standing = -1;
  auto since = std::chrono::steady_clock::now();
  return wait_until(
      [&] {
        const int now = slot_on_screen(matcher, sway);
        if (now < 0 || now != standing) {
          standing = now;
          since = std::chrono::steady_clock::now();
        }
        return standing >= 0 && std::chrono::steady_clock::now() - since >= 2s;
      },
      kChangeTimeout);
}

// The caption and app id, a slide pixel for pixel, "*" stops the running loop, Escape ends the
// program with status 0.
TEST(NativeWayland, ShowsTheSlidesAndAnswersTheKeys) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  const SwayCompositor sway;
  ViewerProcess viewer(viewer_command(), "", {.set_variables = variables_for(sway)});
  const std::string window = R"([app_id="^vexlo-kidney$" title=")" + literal_pattern(kCaption) + R"("])";
  ASSERT_TRUE(wait_until([&] { return sway.command(window + " nop"); }, kStartTimeout))
      << "no window with the caption and app id: " << viewer.stderr_text();

  const auto slot_on_screen = [&] { return e2e::slot_on_screen(matcher, sway); };
  int slot = -1;
  ASSERT_TRUE(wait_until([&] { return (slot = slot_on_screen()) >= 0; }, kStartTimeout))
      << "no slide on screen pixel for pixel";
  // Its pixels go to the compositor without OpenGL: no driver's threads beside its own.
  EXPECT_EQ(harness::thread_count(viewer.pid()), 1);
  // Running: another slide comes.
  const int first = slot;
  ASSERT_TRUE(wait_until([&] { return (slot = slot_on_screen()) >= 0 && slot != first; }, kChangeTimeout))
      << "the loop does not run";

  ASSERT_TRUE(sway.key("asterisk"));
  ASSERT_TRUE(stands(matcher, sway)) << "the loop did not stop";

  ASSERT_TRUE(sway.key("Escape"));
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
}

// On an output at twice the usual density, the window's pixels are the output's: buffers of twice
// the window's size, each designed pixel a sharp 2 x 2 block, the very slide. (sway's renderer
// would double a buffer of the window's own size into the same blocks: the buffers' size, read
// off the protocol's log, tells them apart.)
TEST(NativeWayland, SharpAtTwiceTheDensity) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  const SwayCompositor sway(SwayCompositor::Layout::kProgramFloatsInTheCorner, 2);
  std::vector<std::string> variables = variables_for(sway);
  variables.emplace_back("WAYLAND_DEBUG=client");
  ViewerProcess viewer(viewer_command(), "", {.set_variables = variables});
  EXPECT_TRUE(wait_until(
      [&] {
        return matcher.identify(harness::unblocked(
                   sway.capture(0, 0, layout::kClientWidthPx, layout::kClientHeightPx), 2)) >= 0;
      },
      kStartTimeout))
      << "no slide on screen as whole 2 x 2 blocks";
  const std::string buffer = ", 0, " + std::to_string(2 * layout::kClientWidthPx) + ", " +
                             std::to_string(2 * layout::kClientHeightPx) + ", " +
                             std::to_string(2 * layout::kClientWidthPx * 4) + ", 1)";  // XRGB8888
  const std::string logged = viewer.stderr_text();
  EXPECT_NE(logged.find("create_buffer(new id wl_buffer@"), std::string::npos) << "no buffer of its own";
  EXPECT_NE(logged.find(buffer), std::string::npos) << "no buffer of the output's pixels" << buffer;
  EXPECT_NE(logged.find("set_buffer_scale(2)"), std::string::npos);
}

// The output's scale changed while the program runs, up and down: its buffers follow, each of the
// output's pixels at the new scale, and the compositor is told the scale (read off the protocol's
// log, as the density test does).
TEST(NativeWayland, FollowsTheOutputsScaleAsItChanges) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  const SwayCompositor sway;
  std::vector<std::string> variables = variables_for(sway);
  variables.emplace_back("WAYLAND_DEBUG=client");
  ViewerProcess viewer(viewer_command(), "", {.set_variables = variables});
  ASSERT_TRUE(wait_until([&] { return slot_on_screen(matcher, sway) >= 0; }, kStartTimeout))
      << "no slide on screen: " << viewer.stderr_text();
  for (const int scale : {2, 1, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const std::size_t before = viewer.stderr_text().size();
    ASSERT_TRUE(sway.command("output HEADLESS-1 scale " + std::to_string(scale)));
    const std::string buffer = ", " + std::to_string(scale * layout::kClientWidthPx) + ", " +
                               std::to_string(scale * layout::kClientHeightPx) + ", " +
                               std::to_string(scale * layout::kClientWidthPx * 4) + ", 1)";  // XRGB8888
    const std::string told = "set_buffer_scale(" + std::to_string(scale) + ")";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until(
        [&] {
          const std::string logged = viewer.stderr_text().substr(before);
          return logged.find(buffer) != std::string::npos && logged.find(told) != std::string::npos;
        },
        kChangeTimeout))
        << "no buffers of the output's pixels" << buffer << " or no " << told;
    std::cout << "scale " << scale << ": buffers followed in " << harness::ms_since(started) << " ms\n";
  }
  ASSERT_TRUE(sway.key("Escape"));
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0);
}

// The keypad's keys type what the main row's do; and a program started after another was ended by
// a keyboard that came and went (a second virtual keyboard, as tools make) runs and takes keys: it
// reads none before the compositor has sent it a keymap.
TEST(NativeWayland, TakesTheKeypadAndStartsAgainAfterAKeyboardCameAndWent) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  const SwayCompositor sway;
  const auto slot_on_screen = [&] { return e2e::slot_on_screen(matcher, sway); };
  for (const char* stop_key : {"KP_Multiply", "asterisk"}) {
    SCOPED_TRACE(stop_key);
    ViewerProcess viewer(viewer_command(), "", {.set_variables = variables_for(sway)});
    int first = -1;
    ASSERT_TRUE(wait_until([&] { return (first = slot_on_screen()) >= 0; }, kStartTimeout))
        << "no slide on screen: " << viewer.stderr_text();
    ASSERT_TRUE(
        wait_until([&] { return slot_on_screen() >= 0 && slot_on_screen() != first; }, kChangeTimeout))
        << "the loop does not run: " << viewer.stderr_text();
    ASSERT_TRUE(sway.key(stop_key));
    EXPECT_TRUE(stands(matcher, sway)) << "the loop did not stop";
    ASSERT_TRUE(sway.key("Escape"));
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
  }
}

// The user's limits said as themselves: a file size below one buffer, too few open files, too
// little address space each end the program with one line naming the cause, status 1, never a
// signal or a word of the libraries' own.
TEST(NativeWayland, SaysWhichLimitStopsIt) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  struct Case {
    const char* name;
    harness::ResourceLimit limit;
    std::vector<std::string> causes;  // one of them is said
  };
  const std::vector<Case> cases = {
      {"1 MiB a file", {RLIMIT_FSIZE, 1UL << 20U}, {"File too large"}},
#ifndef VEXLO_SANITIZE  // the sanitizers open files of their own, and reserve terabytes of address space
      // (With six it runs; with three the dynamic loader cannot load it.)
      {"four open files", {RLIMIT_NOFILE, 4}, {"Too many open files"}},
      {"five open files", {RLIMIT_NOFILE, 5}, {"Too many open files"}},
      {"32 MiB of address space", {RLIMIT_AS, 32UL << 20U}, {"out of memory", "Cannot allocate memory"}},
#endif
  };
  const SwayCompositor sway;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerProcess viewer(viewer_command(), "", {.set_variables = variables_for(sway), .limits = {c.limit}});
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1) << viewer.stderr_text();
    const std::string said = viewer.stderr_text();
    EXPECT_EQ(said.rfind("vexlo-kidney: ", 0), 0U) << said;
    EXPECT_EQ(line_count(said), 1U) << said;
    EXPECT_TRUE(std::any_of(c.causes.begin(), c.causes.end(), [&](const std::string& cause) {
      return said.find(cause) != std::string::npos;
    })) << said;
  }
}

// A compositor without a seat (weston's headless back end) leaves nothing to drive the program
// with: it says so, where SDL 2.26 would crash as it starts.
TEST(NativeWayland, SaysWhenTheCompositorHasNoSeat) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const harness::WestonCompositor weston;
  ViewerProcess viewer(viewer_command(), "", {.set_variables = weston.client_variables()});
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1) << viewer.stderr_text();
  EXPECT_EQ(viewer.stderr_text(),
            "vexlo-kidney: the Wayland display 'wayland-1' has no seat: no keyboard or pointer to drive the "
            "program "
            "with\n");
}

// Under sway's own tiling layout, which would give the window all of the output, the window
// floats at its own size (it cannot be resized), and shows a slide pixel for pixel there.
TEST(NativeWayland, FloatsAtItsOwnSizeUnderATilingLayout) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  const SwayCompositor sway(SwayCompositor::Layout::kTiling);
  ViewerProcess viewer(viewer_command(), "", {.set_variables = variables_for(sway)});
  ASSERT_TRUE(
      wait_until([&] { return sway.command(R"([app_id="^vexlo-kidney$" floating] nop)"); }, kStartTimeout))
      << "no floating window: " << viewer.stderr_text();
  std::optional<SwayCompositor::Rect> rect;
  ASSERT_TRUE(wait_until(
      [&] {
        rect = sway.window_rect("vexlo-kidney");
        return rect && matcher.identify(sway.capture(rect->x, rect->y, layout::kClientWidthPx,
                                                     layout::kClientHeightPx)) >= 0;
      },
      kStartTimeout))
      << "no slide on screen pixel for pixel where the window is";
  EXPECT_EQ(std::make_pair(rect->width, rect->height),
            std::make_pair(layout::kClientWidthPx, layout::kClientHeightPx));
}

// The compositor going away, killed or ended, is a failure of the program's, said as on X11: one
// line and status 1, never the quiet status 0 of a user's quit.
TEST(NativeWayland, LosingTheCompositorEndsWithAnError) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGTERM");
    SwayCompositor sway;
    ViewerProcess viewer(viewer_command(), "", {.set_variables = variables_for(sway)});
    ASSERT_TRUE(wait_until([&] { return slot_on_screen(matcher, sway) >= 0; }, kStartTimeout))
        << "no slide on screen: " << viewer.stderr_text();
    sway.end(signal);
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1) << viewer.stderr_text();
    EXPECT_EQ(viewer.stderr_text(), "vexlo-kidney: lost the connection to the display 'wayland-1'\n");
  }
}

}  // namespace
}  // namespace e2e
