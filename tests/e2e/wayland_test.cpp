// The viewer natively on Wayland (WAYLAND_DISPLAY alone set), under a headless sway: what a
// user of a Wayland desktop without X sees and types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sway_compositor.h"
#include "viewer_fixture.h"

namespace e2e {
namespace {

using xharness::SwayCompositor;

// `text` as a regular expression that matches it alone.
std::string literal_pattern(std::string_view text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// The caption and app id, a slide pixel for pixel, "*" stops the running loop, Escape ends the
// program with status 0.
TEST(NativeWayland, ShowsTheSlidesAndAnswersTheKeys) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "Wayland";
  const SlideMatcher matcher;
  const SwayCompositor sway;
  std::vector<std::string> variables = sway.client_variables();
#ifdef VEXLO_SANITIZE
  // SDL 2.26's Wayland back end leaves its keyboard's state (libxkbcommon's) and a few buffers of
  // its own allocated at quit: the library's leaks, without symbols to tell them from ours. The
  // address checks stay on; leaks are checked on X11.
  variables.emplace_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
#endif
  ViewerProcess viewer(viewer_command(), "", {.set_variables = variables});
  const std::string window = R"([app_id="^vexlo-kidney$" title=")" + literal_pattern(kCaption) + R"("])";
  ASSERT_TRUE(wait_until([&] { return sway.command(window + " nop"); }, kStartTimeout))
      << "no window with the caption and app id: " << viewer.stderr_text();

  const auto slot_on_screen = [&] {
    return matcher.identify(sway.capture(0, 0, layout::kClientWidthPx, layout::kClientHeightPx));
  };
  int slot = -1;
  ASSERT_TRUE(wait_until([&] { return (slot = slot_on_screen()) >= 0; }, kStartTimeout))
      << "no slide on screen pixel for pixel";
  // Running: another slide comes.
  const int first = slot;
  ASSERT_TRUE(wait_until([&] { return (slot = slot_on_screen()) >= 0 && slot != first; }, kChangeTimeout))
      << "the loop does not run";

  ASSERT_TRUE(sway.key("asterisk"));
  // Stopped: the same slide for longer than any frame takes at the start pace.
  int standing = -1;
  auto since = std::chrono::steady_clock::now();
  ASSERT_TRUE(wait_until(
      [&] {
        const int now = slot_on_screen();
        if (now < 0 || now != standing) {
          standing = now;
          since = std::chrono::steady_clock::now();
        }
        return standing >= 0 && std::chrono::steady_clock::now() - since >= 2s;
      },
      kChangeTimeout))
      << "the loop did not stop";

  ASSERT_TRUE(sway.key("Escape"));
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
}

}  // namespace
}  // namespace e2e
