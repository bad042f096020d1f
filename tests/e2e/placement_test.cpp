// Where the framed window goes: under a window manager that answers the frame extents request and
// under ones that never do, on laptop screens, beside a panel, at twice the density, with a
// second copy open, and under tiling window managers, which must float it at its own size.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <memory>
#include <optional>
#include <string>

#include "viewer_fixture.h"

namespace e2e {
namespace {

using harness::WindowManagerKind;

// Whether a frame from start_px, size_px long, is where a user can use it along one axis of a
// screen: wholly on the work area where it fits; where only the screen holds it, on the screen
// and over the whole work area (no more of it under a panel than must be); where not even the
// screen does, starting at the work area's start, its caption bar there.
bool well_placed(int start_px, int size_px, int work_start_px, int work_size_px, int screen_size_px) {
  const int end_px = start_px + size_px;
  const int work_end_px = work_start_px + work_size_px;
  if (size_px <= work_size_px) return start_px >= work_start_px && end_px <= work_end_px;
  if (size_px <= screen_size_px) {
    return start_px >= 0 && end_px <= screen_size_px && start_px <= work_start_px && end_px >= work_end_px;
  }
  return start_px == work_start_px;
}

std::string described(const XRectangle& frame) {
  return "frame at " + std::to_string(frame.x) + "," + std::to_string(frame.y) + ", " +
         std::to_string(frame.width) + "x" + std::to_string(frame.height);
}

// The framed window under each window manager, on laptop screens that the window just fits or
// does not, with a 40 px panel at the top, and doubled. The frame must come to rest well placed
// (a window manager that never says how large its frame is gets the window placed by a guess,
// then moved if the guess was wrong); under openbox, which says, centred on the work area where
// it fits. Every window manager must leave the client area its own size: a tiling one floats it.
TEST(ViewerPlacement, PutsTheWholeFrameOnScreenUnderAnyWindowManager) {
  struct Case {
    WindowManagerKind window_manager;
    int width;
    int height;
    int panel_px;  // 0: none
    int scale;
  };
  constexpr auto kOpenbox = WindowManagerKind::kOpenbox;
  constexpr auto kTwm = WindowManagerKind::kTwm;
  constexpr auto kI3 = WindowManagerKind::kI3;
  const Case cases[] = {
      {kOpenbox, 800, 600, 0, 1},   {kOpenbox, 1024, 768, 0, 1},  {kOpenbox, 1280, 800, 0, 1},
      {kOpenbox, 1366, 768, 0, 1},  {kOpenbox, 1280, 1024, 0, 1}, {kOpenbox, 2048, 1536, 0, 2},
      {kOpenbox, 1366, 768, 40, 1}, {kOpenbox, 1280, 800, 40, 1}, {kTwm, 1366, 768, 0, 1},
      {kTwm, 1280, 800, 0, 1},      {kTwm, 1366, 768, 40, 1},     {kTwm, 1280, 800, 40, 1},
      {kI3, 1366, 768, 0, 1},       {kI3, 1280, 800, 0, 1},       {kI3, 1366, 768, 40, 1},
      {kI3, 1280, 800, 40, 1},
  };
  for (const Case& c : cases) {
    const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(std::string(name_of(c.window_manager)) + " on " + screen + " with a " +
                 std::to_string(c.panel_px) + " px panel at scale " + std::to_string(c.scale));
    // Wine takes its display's size and scale from its own settings, not the X screen's: the
    // Windows program is held to the frame inside the screen under openbox at scale 1, where it
    // is Wine's to place.
    const bool linux_program = viewer_is_linux();
    if (!linux_program && (c.window_manager != kOpenbox || c.scale != 1 || c.panel_px != 0)) continue;
    XvfbServer server(screen + "x24");
    const harness::WindowManager window_manager(server.display_name(), c.window_manager);
    std::optional<harness::Panel> panel;
    if (c.panel_px > 0) panel.emplace(server.display_name(), c.window_manager, c.panel_px);
    XClient client(server.display_name());
    ViewerProcess viewer(viewer_command(), server.display_name(),
                         {.set_variables = {"GDK_SCALE=" + std::to_string(c.scale)}});
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None) << viewer.stderr_text();
    const int work_y = c.panel_px;
    const int work_height = c.height - c.panel_px;
    XRectangle frame{};
    const bool settled = wait_until(
        [&] {
          frame = client.outer_geometry(window);
          return frame.width > c.scale * layout::kClientWidthPx &&
                 well_placed(frame.x, frame.width, 0, c.width, c.width) &&
                 well_placed(frame.y, frame.height, work_y, work_height, c.height);
        },
        kStartTimeout);
    EXPECT_TRUE(settled) << described(frame);
    EXPECT_EQ(client.size(window),
              std::make_pair(c.scale * layout::kClientWidthPx, c.scale * layout::kClientHeightPx))
        << "not its own size at the scale asked for";
    if (settled && linux_program && c.window_manager == kOpenbox && frame.height <= work_height) {
      EXPECT_NEAR(2 * frame.x + frame.width, c.width, 1) << described(frame);
      EXPECT_NEAR(2 * (frame.y - work_y) + frame.height, work_height, 1) << described(frame);
    }
    client.close_by_window_manager(window);
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
  }
}

// A second copy opens beside the first, not on top of it; once the first has ended, the next copy
// opens where the first was.
TEST(ViewerPlacement, ASecondCopyDoesNotHideTheFirst) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "X11 placement";
  XvfbServer server;
  const harness::WindowManager window_manager(server.display_name());
  XClient client(server.display_name());
  // Starts a copy and returns its frame once the window manager has framed it.
  const auto frame_of = [&](ViewerProcess& viewer, Window& window) {
    window = client.wait_for_window(viewer.pid(), kStartTimeout);
    XRectangle frame{};
    EXPECT_TRUE(wait_until(
        [&] {
          frame = client.outer_geometry(window);
          return frame.width > layout::kClientWidthPx;
        },
        kStartTimeout))
        << viewer.stderr_text();
    return frame;
  };
  auto first = std::make_unique<ViewerProcess>(viewer_command(), server.display_name());
  Window first_window = None;
  const XRectangle first_frame = frame_of(*first, first_window);
  ViewerProcess second(viewer_command(), server.display_name());
  Window second_window = None;
  const XRectangle second_frame = frame_of(second, second_window);
  EXPECT_TRUE(second_frame.x != first_frame.x || second_frame.y != first_frame.y)
      << "both at " << described(first_frame);
  client.close_by_window_manager(first_window);
  EXPECT_EQ(first->wait_for_exit(kStartTimeout), 0) << first->stderr_text();
  first.reset();
  ViewerProcess third(viewer_command(), server.display_name());
  Window third_window = None;
  const XRectangle third_frame = frame_of(third, third_window);
  EXPECT_TRUE(third_frame.x == first_frame.x && third_frame.y == first_frame.y)
      << described(third_frame) << ", the first was at " << described(first_frame);
  for (const Window window : {second_window, third_window}) client.close_by_window_manager(window);
  EXPECT_EQ(second.wait_for_exit(kStartTimeout), 0) << second.stderr_text();
  EXPECT_EQ(third.wait_for_exit(kStartTimeout), 0) << third.stderr_text();
}

}  // namespace
}  // namespace e2e
