// Where the framed window goes: under a window manager that answers the frame extents request and
// under ones that never do, on laptop screens, beside a panel, at twice the density, with a
// second copy open, and under tiling window managers, which must float it at its own size.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// A screen made of several monitors: the whole frame goes on the one that holds the pointer,
// centred on it, never across the seam between two, nor where no monitor shows it.
TEST(ViewerPlacement, PutsTheWholeFrameOnThePointersMonitor) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "X11 placement";
  struct Case {
    const char* name;
    const char* screen;
    std::vector<XRectangle> monitors;  // the first the primary
    std::size_t pointer_on;
  };
  const std::vector<XRectangle> pair{{0, 0, 1366, 768}, {1366, 0, 1366, 768}};
  // The larger on the right, the primary; below the smaller one, no monitor shows the screen.
  const std::vector<XRectangle> mixed{{1366, 0, 1920, 1080}, {0, 0, 1366, 768}};
  const Case layouts[] = {
      {"two alike, the pointer on the right one", "2732x768", pair, 1},
      {"two alike, the pointer on the left one", "2732x768", pair, 0},
      {"a smaller one left of the primary, the pointer on it", "3286x1080", mixed, 1},
      {"a smaller one left of the primary, the pointer on the primary", "3286x1080", mixed, 0},
  };
  for (const WindowManagerKind kind :
       {WindowManagerKind::kOpenbox, WindowManagerKind::kTwm, WindowManagerKind::kI3}) {
    for (const Case& c : layouts) {
      SCOPED_TRACE(std::string(name_of(kind)) + ", " + c.name);
      XvfbServer server(std::string(c.screen) + "x24");
      XClient client(server.display_name());
      client.set_monitors(c.monitors);
      const harness::WindowManager window_manager(server.display_name(), kind);
      // Moved once the window manager runs, as a user's hand moves it: a window manager that
      // puts a new window where the focus is (i3) follows the pointer.
      const XRectangle& monitor = c.monitors[c.pointer_on];
      client.move_pointer_to(monitor.x + monitor.width / 2, monitor.y + monitor.height / 2);
      ViewerProcess viewer(viewer_command(), server.display_name());
      const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
      ASSERT_NE(window, None) << viewer.stderr_text();
      XRectangle frame{};
      const bool settled = wait_until(
          [&] {
            frame = client.outer_geometry(window);
            return frame.width > layout::kClientWidthPx &&
                   well_placed(frame.x, frame.width, monitor.x, monitor.width, monitor.x + monitor.width) &&
                   well_placed(frame.y, frame.height, monitor.y, monitor.height, monitor.y + monitor.height);
          },
          kStartTimeout);
      EXPECT_TRUE(settled) << described(frame);
      // Centred on it, where the window manager leaves the frame where it is asked to be.
      if (settled && kind == WindowManagerKind::kOpenbox) {
        EXPECT_NEAR(2 * (frame.x - monitor.x) + frame.width, monitor.width, 1) << described(frame);
      }
      client.close_by_window_manager(window);
      EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
    }
  }
}

// A move made by someone else (a pager, a window rule, xdotool) once the frame is where it may be
// is the user's: it stays, also while the program would still have moved a misplaced frame.
TEST(ViewerPlacement, LeavesAMoveMadeByAnotherClient) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "X11 placement";
  for (const WindowManagerKind kind :
       {WindowManagerKind::kOpenbox, WindowManagerKind::kTwm, WindowManagerKind::kI3}) {
    SCOPED_TRACE(name_of(kind));
    XvfbServer server("1366x768x24");
    const harness::WindowManager window_manager(server.display_name(), kind);
    XClient client(server.display_name());
    ViewerProcess viewer(viewer_command(), server.display_name());
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None) << viewer.stderr_text();
    const auto appeared = std::chrono::steady_clock::now();
    XRectangle frame{};
    ASSERT_TRUE(wait_until(
        [&] {
          frame = client.outer_geometry(window);
          return frame.width > layout::kClientWidthPx && well_placed(frame.x, frame.width, 0, 1366, 1366) &&
                 well_placed(frame.y, frame.height, 0, 768, 768);
        },
        kStartTimeout))
        << described(frame);
    // A second after the window appeared, half of it moved below the screen's edge.
    std::this_thread::sleep_until(appeared + 1s);
    const XRectangle before = client.outer_geometry(window);
    client.move(window, 200, 400);
    XRectangle moved{};
    ASSERT_TRUE(wait_until(
        [&] {
          moved = client.outer_geometry(window);
          return moved.x != before.x || moved.y != before.y;
        },
        kStartTimeout))
        << "the window manager did not move the window";
    // Three seconds on: where the other client put it.
    std::this_thread::sleep_for(3s);
    const XRectangle after = client.outer_geometry(window);
    EXPECT_EQ(std::make_pair(after.x, after.y), std::make_pair(moved.x, moved.y)) << described(after);
    client.close_by_window_manager(window);
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
  }
}

// Under an i3 too busy to answer at once, with another client moving the window while the frame is
// still watched, the caption bar is never above the screen: a move counts as done only once it is
// seen done, and a late answer to an earlier one is not taken for it.
TEST(ViewerPlacement, NeverPutsTheCaptionAboveTheScreenUnderABusyWindowManager) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "X11 placement";
  XvfbServer server("1366x768x24");
  const harness::WindowManager window_manager(server.display_name(), WindowManagerKind::kI3);
  XClient client(server.display_name());
  // Enough launches that a race lost one time in two or three shows.
  for (int launch = 1; launch <= 6; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    ViewerProcess viewer(viewer_command(), server.display_name());
    Window window = None;
    std::vector<XRectangle> frames;
    {
      const auto busy = window_manager.busy(70, 100);
      window = client.wait_for_window(viewer.pid(), kStartTimeout);
      ASSERT_NE(window, None) << viewer.stderr_text();
      const auto appeared = std::chrono::steady_clock::now();
      bool moved = false;
      while (std::chrono::steady_clock::now() < appeared + 3500ms) {
        if (!moved && std::chrono::steady_clock::now() >= appeared + 300ms) {
          client.move(window, 172, 300);
          moved = true;
        }
        frames.push_back(client.outer_geometry(window));
        std::this_thread::sleep_for(5ms);
      }
    }
    for (const XRectangle& frame : frames) {
      if (frame.width == 0) continue;  // not framed yet
      EXPECT_GE(frame.y, 0) << described(frame);
      if (frame.y < 0) break;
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
