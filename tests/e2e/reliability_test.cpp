// The viewer where things go wrong: signals in every state, a frozen or vanishing X server, no
// display, displays it cannot draw on, memory limits. Each ends in a clean quit
// or in one line on stderr and status 1, never a crash or a hang.
#include <dirent.h>
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "viewer_fixture.h"

namespace e2e {
namespace {

struct Signal {
  const char* name;
  int number;
};
constexpr Signal kEndingSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

// Whether the process has opened a socket: by then main runs and start-up talks to a server.
bool has_socket(pid_t pid) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:")) return true;
  }
  return false;
}

TEST_F(ViewerTest, EndingSignalsEndTheLoopLikeQuit) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "signals";
  for (const Signal signal : kEndingSignals) {
    SCOPED_TRACE(signal.name);
    start_viewer();
    ASSERT_GE(wait_for_any_slot(), 0);
    ASSERT_EQ(kill(viewer_->pid(), signal.number), 0);
    EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
  }
}

// A frozen server answers nothing, so start-up waits on it; the signals must still end it.
TEST(ViewerOnAFrozenServer, EndsAtOnceOnEndingSignals) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "signals";
  for (const Signal signal : kEndingSignals) {
    SCOPED_TRACE(signal.name);
    XvfbServer server;
    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    std::optional<int> status;
    {
      ViewerProcess viewer(viewer_command(), server.display_name());
      EXPECT_TRUE(wait_until([&] { return has_socket(viewer.pid()); }, kStartTimeout));
      EXPECT_FALSE(viewer.wait_for_exit(0ms).has_value()) << "started without a server";
      ASSERT_EQ(kill(viewer.pid(), signal.number), 0);
      status = viewer.wait_for_exit(5s);
      EXPECT_EQ(status, 0) << viewer.stderr_text();
    }
    kill(server.pid(), SIGCONT);  // so that it can be ended
  }
}

// The X server goes away a fixed time after the launch, which lands in different start-up
// steps on fast and slow machines alike, or, without a time, once a slide is on screen.
void lose_display(std::optional<std::chrono::milliseconds> after_launch, const SlideMatcher& matcher) {
  auto server = std::make_unique<XvfbServer>();
  const std::string display_name = server->display_name();
  ViewerProcess viewer(viewer_command(), display_name);
  if (after_launch) {
    std::this_thread::sleep_for(*after_launch);
  } else {
    XClient client(display_name);  // closed again before the server goes
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None);
    ASSERT_TRUE(wait_until([&] { return matcher.identify(client.capture(window)) >= 0; }, kStartTimeout));
  }
  server.reset();  // the X server goes away under the viewer
  const auto status = viewer.wait_for_exit(kStartTimeout);
  ASSERT_TRUE(status.has_value()) << "the viewer hangs without its display";
  // Whether our start-up or Xlib notices the loss, the user reads the display's name and gets
  // the status of a failure, never a crash.
  EXPECT_EQ(*status, 1) << viewer.stderr_text();
  EXPECT_NE(viewer.stderr_text().find(display_name), std::string::npos) << viewer.stderr_text();
}

TEST(ViewerLosingItsDisplay, EndsWithAnErrorAtAnyMoment) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "X errors";
  const SlideMatcher matcher;
  std::vector<std::optional<std::chrono::milliseconds>> losses{std::nullopt};
  for (auto after_launch = 0ms; after_launch <= 150ms; after_launch += 5ms) losses.emplace_back(after_launch);
  for (const auto& after_launch : losses) {
    SCOPED_TRACE(after_launch ? "after " + std::to_string(after_launch->count()) + " ms"
                              : std::string("while running"));
    lose_display(after_launch, matcher);
  }
}

// Nothing to connect to, or no way to: one line of ours, not the back ends' complaints.
TEST(ViewerWithoutDisplay, SaysSoInOneLineAndExitsWithStatusOne) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "DISPLAY";
  struct Case {
    const char* name;
    const char* display;
    std::vector<std::string> set_variables;
    const char* message;
  };
  const Case cases[] = {
      {"no display variable",
       "",
       {},
       "vexlo-kidney: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"DISPLAY empty", "", {"DISPLAY="}, "vexlo-kidney: cannot open a display: DISPLAY is set but empty\n"},
      {"WAYLAND_DISPLAY empty",
       "",
       {"WAYLAND_DISPLAY="},
       "vexlo-kidney: cannot open a display: WAYLAND_DISPLAY is set but empty\n"},
      {"no server at the display", ":64999", {}, "vexlo-kidney: cannot open the display ':64999'"},
      {"a malformed display name", ":", {}, "vexlo-kidney: cannot open the display ':'"},
      // The user's choice of driver is named, not the display it would have opened.
      {"SDL_VIDEODRIVER naming no driver",
       ":64999",
       {"SDL_VIDEODRIVER=bogus"},
       "vexlo-kidney: the video driver 'bogus' that SDL_VIDEODRIVER names does not exist (there are x11, "},
      {"SDL_VIDEODRIVER naming a driver that shows nothing",
       ":64999",
       {"SDL_VIDEODRIVER=dummy"},
       "vexlo-kidney: the video driver 'dummy' that SDL_VIDEODRIVER names shows no window\n"},
      {"SDL_VIDEODRIVER naming a driver without its display",
       ":64999",
       {"SDL_VIDEODRIVER=wayland", "XDG_RUNTIME_DIR=/nonexistent"},
       "vexlo-kidney: the video driver 'wayland' that SDL_VIDEODRIVER names cannot start: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerProcess viewer(
        viewer_command(), c.display,
        {.unset_variables = {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}, .set_variables = c.set_variables});
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1);
    const std::string message = viewer.stderr_text();
    EXPECT_EQ(message.rfind(c.message, 0), 0U) << message;
    EXPECT_EQ(line_count(message), 1U) << message;
  }
}

// On an 8-bit display nothing can draw: the message says why in plain words, and its dialog
// closes from the keyboard (no window manager gives it focus) or ends with the signals.
TEST(ViewerOnAnEightBitDisplay, ExplainsAndItsDialogCloses) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "display depths";
  struct Case {
    const char* name;
    const char* keysym;  // pressed in the dialog, or
    int signal;          // sent to the viewer
    int status;
  };
  const Case cases[] = {
      {"Return", "Return", 0, 1},
      {"Escape", "Escape", 0, 1},
      {"SIGTERM", nullptr, SIGTERM, 0},
      {"SIGINT", nullptr, SIGINT, 0},
  };
  XvfbServer server("1280x1024x8");
  XClient client(server.display_name());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerProcess viewer(viewer_command(), server.display_name());
    const Window dialog = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(dialog, None) << viewer.stderr_text();
    EXPECT_NE(viewer.stderr_text().find("256 colours"), std::string::npos) << viewer.stderr_text();
    EXPECT_FALSE(viewer.wait_for_exit(0ms).has_value()) << "no dialog waited for the user";
    if (c.keysym != nullptr) {
      ASSERT_TRUE(wait_until([&] { return client.has_focus(dialog); }, kStartTimeout))
          << "the dialog has no keyboard";
      client.key(c.keysym);
    } else {
      ASSERT_EQ(kill(viewer.pid(), c.signal), 0);
    }
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), c.status) << viewer.stderr_text();
  }
}

// Displays whose pixels the viewer cannot fill directly go through an SDL renderer: SDL's
// software renderer at 15 and 16 bits a pixel, OpenGL at 30. The slides show as closely as the
// display's channels allow, and the keys still work.
TEST(ViewerOnOtherDepths, ShowsTheSlidesAndQuits) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "display depths";
  struct Case {
    const char* name;
    const char* screen;
  };
  const SlideMatcher matcher;
  for (const Case c :
       {Case{"15-bit", "1280x1024x15"}, Case{"16-bit", "1280x1024x16"}, Case{"30-bit", "1280x1024x30"}}) {
    SCOPED_TRACE(c.name);
    XvfbServer server(c.screen);
    XClient client(server.display_name());
    ViewerProcess viewer(viewer_command(), server.display_name());
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None) << viewer.stderr_text();
    // At 5 or 6 bits a channel a slide shows within half a level of its 8-bit picture on
    // average; an empty window is 17 levels away.
    EXPECT_TRUE(wait_until([&] { return matcher.nearest(client.capture(window)).mean_difference < 4.0; },
                           kStartTimeout))
        << "no slide on screen; nearest differs by "
        << matcher.nearest(client.capture(window)).mean_difference;
    client.focus(window);
    client.key("Escape");
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
  }
}

#ifndef VEXLO_SANITIZE  // the sanitizers reserve terabytes of address space for themselves
// Under any limit on its address space that lets the dynamic loader map the program at all
// (below about 24 MiB it refuses, with its own message and status 127), the viewer either runs
// (its loop under way on screen, then closed with status 0) or says it cannot in one line on
// stderr (and in its dialog, closed here with Return) and exits with status 1; never crashes.
// The smallest limit is below what the viewer needs, the largest well above: were the limit not
// applied, or the viewer unable to run at all, one end would say so.
TEST(ViewerUnderMemoryLimits, RunsOrSaysSo) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "limits on the address space";
  const SlideMatcher matcher;
  XvfbServer server;
  XClient client(server.display_name());
  const unsigned long limits_mib[] = {32, 40, 48, 56, 64, 96, 128, 192, 256, 350, 512};
  std::vector<bool> ran;
  for (const unsigned long mib : limits_mib) {
    SCOPED_TRACE(std::to_string(mib) + " MiB");
    ViewerProcess viewer(viewer_command(), server.display_name(), {.limits = {{RLIMIT_AS, mib << 20U}}});
    Window window = None;
    const bool settled = wait_until(
        [&] {
          if (viewer.wait_for_exit(0ms).has_value() || !viewer.stderr_text().empty()) return true;
          if (window == None) window = client.wait_for_window(viewer.pid(), 0ms);
          return window != None && matcher.identify(client.capture(window)) >= 1;  // slide 2: bound, cycling
        },
        kStartTimeout);
    ASSERT_TRUE(settled) << "neither ran nor failed";
    if (viewer.stderr_text().empty() && !viewer.wait_for_exit(0ms).has_value()) {
      client.close_by_window_manager(window);
      EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
      EXPECT_EQ(viewer.stderr_text(), "");
      ran.push_back(true);
      std::cout << mib << " MiB: runs\n";
      continue;
    }
    if (!viewer.wait_for_exit(0ms).has_value()) {
      const Window dialog = client.wait_for_window(viewer.pid(), kStartTimeout);
      ASSERT_NE(dialog, None) << "neither ended nor showed its dialog: " << viewer.stderr_text();
      ASSERT_TRUE(wait_until([&] { return client.has_focus(dialog); }, kStartTimeout));
      client.key("Return");
    }
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1) << viewer.stderr_text();
    const std::string said = viewer.stderr_text();
    EXPECT_EQ(said.rfind("vexlo-kidney: ", 0), 0U) << said;
    EXPECT_EQ(line_count(said), 1U) << said;
    EXPECT_TRUE(said.ends_with("\n")) << said;
    ran.push_back(false);
    std::cout << mib << " MiB: " << said;
  }
  EXPECT_FALSE(ran.front()) << "ran in " << limits_mib[0] << " MiB: was the limit applied?";
  EXPECT_TRUE(ran.back()) << "did not run in " << std::end(limits_mib)[-1] << " MiB";
}
#endif

}  // namespace
}  // namespace e2e
