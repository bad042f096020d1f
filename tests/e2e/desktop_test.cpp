// The viewer as a citizen of the Linux desktop: launch feedback, window icon, the desktop's
// scale, and what --help and --version print.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "startup_listener.h"
#include "viewer_fixture.h"

namespace e2e {
namespace {

using harness::StartupListener;

// A launch id as menus make them, with a space and a quote that the message must carry intact.
const std::string kLaunchId = R"(vexlo-test-1234 "menu" \launch_TIME42)";

// Whether the launcher received, within the start timeout, the one message that ends kLaunchId.
::testing::AssertionResult launch_ended(StartupListener& listener) {
  const std::vector<std::string> messages = listener.messages(1, kStartTimeout);
  if (messages.size() != 1U)
    return ::testing::AssertionFailure() << messages.size() << " messages: the launch did not end";
  if (messages[0].rfind("remove: ", 0) != 0U || StartupListener::value_of(messages[0], "ID") != kLaunchId)
    return ::testing::AssertionFailure() << "not the message that ends the launch: " << messages[0];
  return ::testing::AssertionSuccess();
}

// Under a window manager, as from a desktop menu: the window carries the launch's id before it
// is mapped, and once it is up the launcher receives the message that ends the feedback.
TEST(LaunchFeedback, EndsTheLaunchTheDesktopStarted) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "launch feedback";
  XvfbServer server;
  const harness::WindowManager window_manager(server.display_name());
  StartupListener listener(server.display_name());
  XClient client(server.display_name());
  ViewerProcess viewer(viewer_command(), server.display_name(),
                       {.set_variables = {"DESKTOP_STARTUP_ID=" + kLaunchId}});
  const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
  ASSERT_NE(window, None) << viewer.stderr_text();
  EXPECT_EQ(client.text_property(window, "_NET_STARTUP_ID"), kLaunchId);
  EXPECT_FALSE(client.cardinals(window, "_NET_WM_ICON").empty()) << "no window icon";
  EXPECT_TRUE(launch_ended(listener));
  client.close_by_window_manager(window);
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
}

// Started from a desktop menu on a display it cannot draw on (8 bits a pixel): the error dialog
// stands for the window, carrying the launch's id, and the launch feedback ends all the same.
TEST(LaunchFeedback, EndsWhenStartUpFails) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "launch feedback";
  XvfbServer server("1280x1024x8");
  StartupListener listener(server.display_name());
  XClient client(server.display_name());
  ViewerProcess viewer(viewer_command(), server.display_name(),
                       {.set_variables = {"DESKTOP_STARTUP_ID=" + kLaunchId}});
  const Window dialog = client.wait_for_window(viewer.pid(), kStartTimeout);
  ASSERT_NE(dialog, None) << viewer.stderr_text();
  EXPECT_EQ(client.text_property(dialog, "_NET_STARTUP_ID"), kLaunchId);
  EXPECT_TRUE(launch_ended(listener));
  ASSERT_TRUE(wait_until([&] { return client.has_focus(dialog); }, kStartTimeout));
  client.key("Return");
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1) << viewer.stderr_text();
}

// Started from a terminal: no message at all, by the time the loop runs.
TEST_F(ViewerTest, SendsNoLaunchMessageWithoutALaunch) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "launch feedback";
  StartupListener listener(server_->display_name());
  start_viewer({.unset_variables = {"DESKTOP_STARTUP_ID"}});
  ASSERT_GE(wait_for_any_slot(), 0);
  ASSERT_TRUE(wait_for_change()) << "the loop never ran";
  EXPECT_TRUE(client_->text_property(window_, "_NET_STARTUP_ID").empty());
  EXPECT_TRUE(listener.messages(0, 0ms).empty());
}

// The RGBA pixels of a PNG file, row by row; empty if it cannot be read.
std::vector<std::uint32_t> png_pixels(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_BGRA;  // as a little-endian 0xAARRGGBB
  std::vector<std::uint32_t> pixels(PNG_IMAGE_SIZE(image) / 4);
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

// _NET_WM_ICON holds the 32- and 64-pixel icons, pixel for pixel those the desktop installs.
TEST_F(ViewerTest, CarriesTheApplicationIconAt32And64Pixels) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "the window icon from its own icon data";
  start_viewer();
  std::vector<unsigned long> property;
  ASSERT_TRUE(wait_until([&] { return !(property = client_->cardinals(window_, "_NET_WM_ICON")).empty(); },
                         kStartTimeout));
  std::vector<int> sizes;
  for (std::size_t at = 0; at + 2 <= property.size();) {
    const auto width = static_cast<int>(property[at]);
    const auto height = static_cast<int>(property[at + 1]);
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ASSERT_EQ(width, height);
    ASSERT_LE(at + 2 + static_cast<std::size_t>(width * height), property.size());
    int png_width = 0;
    int png_height = 0;
    const std::vector<std::uint32_t> artwork =
        png_pixels(std::string(VEXLO_ICONS_DIR) + "/" + std::to_string(width) + "x" + std::to_string(height) +
                       "/apps/vexlo-kidney.png",
                   png_width, png_height);
    ASSERT_EQ(png_width, width) << "no installed icon of this size";
    int differing = 0;
    for (int i = 0; i < width * height; ++i) {
      if (static_cast<std::uint32_t>(property[at + 2 + static_cast<std::size_t>(i)]) !=
          artwork[static_cast<std::size_t>(i)]) {
        ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "pixels differ from the artwork";
    sizes.push_back(width);
    at += 2 + static_cast<std::size_t>(width * height);
  }
  EXPECT_EQ(sizes, (std::vector<int>{32, 64}));
}

// The desktop's scale: Xft.dpi as a desktop at twice the density sets it, or GDK_SCALE; scale 1
// at 96 dpi and where a doubled window would not fit the screen. At scale 2 each pixel of a
// slide is a 2 x 2 block, the very slide.
TEST(DesktopScale, DoublesTheWindowWhereTheDesktopAsksAndItFits) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "the scale from GDK_SCALE and Xft.dpi";
  struct Case {
    const char* name;
    const char* screen;
    const char* resources;
    const char* gdk_scale;  // or null
    int scale;
  };
  const Case cases[] = {
      {"192 dpi", "2560x1600x24", "Xft.dpi:\t192\n", nullptr, 2},
      {"GDK_SCALE=2 at 96 dpi", "2560x1600x24", "Xft.dpi:\t96\n", "2", 2},
      {"96 dpi", "2560x1600x24", "Xft.dpi:\t96\n", nullptr, 1},
      {"192 dpi on a screen too small for twice the window", "1920x1080x24", "Xft.dpi:\t192\n", nullptr, 1},
  };
  const SlideMatcher matcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XvfbServer server(c.screen);
    XClient client(server.display_name());
    client.set_resources(c.resources);
    ViewerOptions options{.unset_variables = {"GDK_SCALE"}};
    if (c.gdk_scale != nullptr) options = {.set_variables = {std::string("GDK_SCALE=") + c.gdk_scale}};
    ViewerProcess viewer(viewer_command(), server.display_name(), options);
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None) << viewer.stderr_text();
    EXPECT_EQ(client.size(window),
              std::make_pair(c.scale * layout::kClientWidthPx, c.scale * layout::kClientHeightPx));
    std::vector<std::uint32_t> designed;
    EXPECT_TRUE(wait_until(
        [&] {
          designed = harness::unblocked(
              client.capture(window, c.scale * layout::kClientWidthPx, c.scale * layout::kClientHeightPx),
              c.scale);
          return matcher.identify(designed) >= 0;
        },
        kStartTimeout))
        << "no slide shown as whole blocks";
    client.focus(window);
    client.key("Escape");
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 0) << viewer.stderr_text();
  }
}

// --help and --version print and end without a display.
TEST(CommandLine, HelpAndVersionPrintWithoutADisplay) {
  if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "the command line without a display";
  std::ifstream controls(VEXLO_CONTROLS_PATH);
  std::string help_must_hold;
  std::getline(controls, help_must_hold, '\t');  // the first control's input: "`+` or `,`"
  std::erase(help_must_hold, '`');
  struct Case {
    std::vector<std::string> arguments;
    std::string printed_start;  // what stdout starts with
  };
  const std::string version = std::string("vexlo-kidney ") + VEXLO_VERSION + "\n";
  const Case cases[] = {
      {{"--help"}, "Usage: vexlo-kidney [--help | --version]\n"},
      {{"--version"}, version},
      {{"--version", "--help"}, version},
  };
  const auto no_display = harness::environment_for("", {"WAYLAND_DISPLAY"});
  for (const Case& c : cases) {
    std::vector<std::string> argv = viewer_command();
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments.front());
    const harness::Output output = harness::output_of(argv, no_display);
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.text.rfind(c.printed_start, 0), 0U) << output.text;
    if (c.arguments.front() == "--help") {
      EXPECT_NE(output.text.find("  " + help_must_hold + "\n"), std::string::npos) << output.text;
    }
  }
}

// Any other argument is refused, with a display there to open a window on: one line naming it
// and the usage line on stderr, nothing on stdout, status 2, and no viewer (which would run until
// ended).
TEST(CommandLine, RefusesEveryOtherArgument) {
  XvfbServer server;
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--hlep"}, "unknown option '--hlep'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"slides.jpg"}, "unexpected argument 'slides.jpg'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ViewerProcess viewer(viewer_command(), server.display_name(), {.arguments = c.arguments});
    EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 2) << viewer.stderr_text();
    std::string said = viewer.stderr_text();
    std::erase(said, '\r');  // a Windows program's lines end in CR LF
    EXPECT_EQ(said, "vexlo-kidney: " + c.said + "\nUsage: vexlo-kidney [--help | --version]\n");
  }
}

// Started with neither a console nor a redirected output (from Explorer, or by `start`), the
// Windows program shows --help and --version in a box named after it, and ends with status 0
// once the box is closed; an argument it refuses, in its error box, and status 2.
TEST(CommandLine, WindowsShowsTheTextInABoxWithoutAConsole) {
  if (viewer_is_linux())
    GTEST_SKIP() << "a Windows program's behaviour: a Linux program always has a standard output";
  XvfbServer server;
  const harness::WindowManager window_manager(server.display_name());
  XClient client(server.display_name());
  struct Case {
    const char* argument;
    int status;
  };
  for (const Case& c : {Case{"--version", 0}, Case{"--help", 0}, Case{"--bogus", 2}}) {
    const char* argument = c.argument;
    SCOPED_TRACE(argument);
    std::vector<std::string> command = viewer_command();  // the launcher, then the program
    // `start /wait` gives the program neither cmd's console nor its output; /unix takes the
    // program's path as this system's.
    command.insert(command.end() - 1, {"cmd", "/c", "start", "/wait", "/unix"});
    ViewerProcess starter(command, server.display_name(), {.arguments = {argument}});
    const Window box = client.wait_for_window_named("vexlo-kidney", kStartTimeout);
    ASSERT_NE(box, None) << "no box; the starter says: " << starter.stderr_text();
    ASSERT_TRUE(wait_until([&] { return client.has_focus(box); }, kStartTimeout));
    client.key("Return");
    EXPECT_EQ(starter.wait_for_exit(kStartTimeout), c.status) << starter.stderr_text();
  }
}

}  // namespace
}  // namespace e2e
