// The viewer among other programs on the same display: sizes forced on its window, its window
// taken away, a screen named that the server lacks or has, and the session bus.
#include <dirent.h>
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "measure.h"
#include "viewer_fixture.h"

namespace e2e {
namespace {

// A failure's dialog: it comes up, takes the keyboard (no window manager gives it), and Return
// closes it; the viewer then ends with status 1.
void close_failure_dialog(XClient& client, ViewerProcess& viewer) {
  const Window dialog = client.wait_for_window(viewer.pid(), kStartTimeout);
  ASSERT_NE(dialog, None) << "no dialog; stderr: " << viewer.stderr_text();
  ASSERT_TRUE(wait_until([&] { return client.has_focus(dialog); }, kStartTimeout))
      << "the dialog has no keyboard";
  client.key("Return");
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1) << viewer.stderr_text();
}

// Without a window manager any client may give the window any size, down to one pixel. The
// viewer keeps running through each (it uses CPU time for several cycles after the change) and,
// given its size back, shows the slide again.
TEST_F(ViewerTest, SurvivesAnySizeForcedOnItsWindow) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "window sizes forced by another X client";
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{1, 1}, Size{layout::kClientWidthPx, 1}, Size{1, layout::kClientHeightPx},
                          Size{layout::kClientWidthPx, layout::kClientHeightPx}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    client_->resize(window_, size.width, size.height);
    // A cycle at the start pace takes about a tenth of a second of CPU time; half a second
    // spans several, each with a show and a pump.
    const double cpu_before = harness::cpu_seconds(viewer_->pid());
    EXPECT_TRUE(wait_until(
        [&] {
          return viewer_->wait_for_exit(0ms).has_value() ||
                 harness::cpu_seconds(viewer_->pid()) - cpu_before >= 0.5;
        },
        kStartTimeout));
    ASSERT_FALSE(viewer_->wait_for_exit(0ms).has_value()) << "ended: " << viewer_->stderr_text();
  }
  EXPECT_TRUE(wait_for_change()) << "no slide shown at full size again";
  client_->focus(window_);
  client_->key("Escape");
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
}

TEST_F(ViewerTest, WindowTakenAwayByAnotherProgramIsReported) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "X errors";
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  watch_.reset();  // the window goes away under it
  client_->destroy(window_);
  close_failure_dialog(*client_, *viewer_);
  EXPECT_EQ(viewer_->stderr_text(), "vexlo-kidney: the window was closed by another program\n");
}

// A screen number the server has not got: one line of ours, and the dialog where the server can
// show one (on its first screen).
TEST(ViewerOnANamedScreen, SaysWhenTheServerHasNoSuchScreen) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "the screen DISPLAY names";
  XvfbServer server;
  XClient client(server.display_name());
  {
    ViewerProcess viewer(viewer_command(), server.display_name() + ".-1");
    close_failure_dialog(client, viewer);
    EXPECT_EQ(viewer.stderr_text(), "vexlo-kidney: cannot open the display '" + server.display_name() +
                                        ".-1': what follows the dot is not a screen number\n");
  }
  ViewerProcess viewer(viewer_command(), server.display_name() + ".7");
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1);
  const std::string expected = "vexlo-kidney: cannot open the display '" + server.display_name() + ".7'";
  EXPECT_EQ(viewer.stderr_text().rfind(expected, 0), 0U) << viewer.stderr_text();
}

// DISPLAY names screen 1 of two: the window opens there, centred on that screen.
TEST(ViewerOnANamedScreen, OpensOnTheScreenTheDisplayNames) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "the screen DISPLAY names";
  XvfbServer server(std::vector<std::string>{"1280x1024x24", "1600x1200x24"});
  const std::string second_screen = server.display_name() + ".1";
  XClient on_first(server.display_name() + ".0");
  XClient on_second(second_screen);
  ViewerProcess viewer(viewer_command(), second_screen);
  const Window window = on_second.wait_for_window(viewer.pid(), kStartTimeout);
  ASSERT_NE(window, None) << "no window on screen 1; stderr: " << viewer.stderr_text();
  EXPECT_TRUE(on_first.windows_of(viewer.pid()).empty()) << "a window on screen 0";
  const XRectangle outer = on_second.outer_geometry(window);
  EXPECT_EQ(outer.x, (1600 - layout::kOuterWidthPx) / 2 + layout::kFrameLeftPx);
  on_second.close_by_window_manager(window);
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
}

// Processes now running whose name is `name`.
int processes_named(const std::string& name) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream comm(entry.path() / "comm");
    std::string text;
    if (comm && std::getline(comm, text) && text == name) ++count;
  }
  return count;
}

// With no session bus to join, the viewer starts none (libdbus would autolaunch a daemon that
// outlives it, once per display: hence a display of its own); with one, it joins it.
TEST_F(ViewerTest, LeavesNoBusDaemonBehindAndJoinsARealBus) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "D-Bus";
  {
    const int daemons_before = processes_named("dbus-daemon");
    const int launchers_before = processes_named("dbus-launch");
    XvfbServer fresh_display;
    XClient client(fresh_display.display_name());
    ViewerProcess viewer(viewer_command(), fresh_display.display_name(),
                         {.unset_variables = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}});
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None) << viewer.stderr_text();
    ASSERT_TRUE(wait_until([&] { return matcher_->identify(client.capture(window)) >= 1; }, kStartTimeout))
        << "the cycle never ran";
    client.focus(window);
    client.key("Escape");
    ASSERT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
    EXPECT_EQ(processes_named("dbus-daemon"), daemons_before);
    EXPECT_EQ(processes_named("dbus-launch"), launchers_before);
  }

  // A bus of the test's own, which lists its connections' process ids.
  const std::filesystem::path socket =
      std::filesystem::temp_directory_path() / ("vexlo-e2e-bus-" + std::to_string(getpid()));
  const std::string address = "unix:path=" + socket.string();
  ViewerProcess bus("dbus-daemon", "", {.arguments = {"--session", "--nofork", "--address=" + address}});
  ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(socket); }, kStartTimeout))
      << bus.stderr_text();
  start_viewer({.set_variables = {"DBUS_SESSION_BUS_ADDRESS=" + address}});
  ASSERT_GE(wait_for_any_slot(), 0);
  const auto bus_env = harness::environment_for("", {}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
  const auto connections_of_viewer = [&] {
    const harness::Output names =
        harness::output_of({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"},
                           bus_env);
    int found = 0;
    for (std::size_t at = names.text.find("\":1."); at != std::string::npos;
         at = names.text.find("\":1.", at + 1)) {
      const std::string name = names.text.substr(at + 1, names.text.find('"', at + 1) - at - 1);
      const harness::Output pid = harness::output_of(
          {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
           "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name},
          bus_env);
      if (pid.text.find("uint32 " + std::to_string(viewer_->pid()) + "\n") != std::string::npos) ++found;
    }
    return found;
  };
  EXPECT_TRUE(wait_until([&] { return connections_of_viewer() > 0; }, kStartTimeout))
      << "the viewer never joined";
  std::filesystem::remove(socket);
}

}  // namespace
}  // namespace e2e
