// A test fixture that runs the built viewer in a private Xvfb and watches its window: the slide
// on screen and the presents between looks, so that judgements hold on a busy machine.
#pragma once

#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caption.h"
#include "layout.h"
#include "process.h"
#include "screen_watch.h"
#include "slide_matcher.h"
#include "step_pattern.h"
#include "wait.h"
#include "x_client.h"
#include "x_servers.h"

namespace e2e {

using namespace std::chrono_literals;
using harness::plus;
using harness::ScreenWatch;
using harness::SlideMatcher;
using harness::StepPattern;
using harness::ViewerOptions;
using harness::ViewerProcess;
using harness::wait_until;
using harness::XClient;
using harness::XvfbServer;

// How to start the viewer under test: the one this build made, or the one VEXLO_VIEWER names
// (such as an installed package's), through the program VEXLO_VIEWER_LAUNCHER names if set
// (such as a script that runs a Windows build under Wine).
inline std::vector<std::string> viewer_command() {
  std::vector<std::string> command;
  const char* launcher = std::getenv("VEXLO_VIEWER_LAUNCHER");
  if (launcher != nullptr && launcher[0] != '\0') command.emplace_back(launcher);
  const char* named = std::getenv("VEXLO_VIEWER");
  command.emplace_back(named != nullptr && named[0] != '\0' ? named : VEXLO_VIEWER_PATH);
  return command;
}

// The system the viewer under test is built for: Linux, unless VEXLO_VIEWER_SYSTEM says
// "windows" (a Windows program, run through VEXLO_VIEWER_LAUNCHER under Wine). A test of what
// only Linux and X11 have skips itself for another system:
//   if (!viewer_is_linux()) GTEST_SKIP() << kLinuxOnly << "signals";
[[nodiscard]] inline bool viewer_is_linux() {
  const char* system = std::getenv("VEXLO_VIEWER_SYSTEM");
  return system == nullptr || std::string_view(system) != "windows";
}
inline constexpr std::string_view kLinuxOnly = "a Linux program's behaviour, not the Windows program's: ";

// The window's caption, as the user reads it.
using layout::kCaption;

// Timeouts are generous on purpose: the CI machine is shared and slow at times.
inline constexpr auto kStartTimeout = 30s;
inline constexpr auto kChangeTimeout = 20s;

// The lines of what a program wrote: a failure is said in one.
inline std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Patterns of presents, for StepPattern.
inline StepPattern one_present_of(int step) { return StepPattern({{step, false}}, layout::kSlideCount); }
inline StepPattern running(int step) { return StepPattern({{step, true}}, layout::kSlideCount); }
inline StepPattern standing_still() { return {{}, layout::kSlideCount}; }

// The viewer on a shared Xvfb, without a window manager (where nothing else hands the keyboard
// to a window), or with openbox when VEXLO_E2E_WINDOW_MANAGER is set, as on a user's desktop.
class ViewerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // Starts the viewer, waits for its window and starts watching it; fails the test if no window
  // appears.
  void start_viewer(const ViewerOptions& options = {});

  // A change of slide seen on screen: the new slot, how far it is from the slide seen before it
  // (modulo the loop) and how many pictures the viewer presented since that slide appeared.
  struct Change {
    int slot;
    int advance;
    int presents;
  };

  // Waits for some slide on screen and returns its slot; -1 on timeout.
  int wait_for_any_slot();
  // Waits until another slide than the last one seen is on screen; nullopt on timeout.
  std::optional<Change> wait_for_change(std::chrono::milliseconds timeout = kChangeTimeout);
  // Holds the changes seen from now on against `pattern` until `presents` presents are judged
  // and, if `to_last_phase`, the pattern's last phase is surely reached.
  ::testing::AssertionResult follow(StepPattern pattern, int presents, bool to_last_phase = false);
  // Holds every change against `pattern` until no picture has been presented for `quiet` (more
  // than any frame takes at the start pace, even on a busy machine), so the loop stands; with
  // `to_last_phase`, the pattern must have been gone through by then. Returns the slot it
  // stands on, or -1 after a failure (recorded in the test).
  int stand_following(StepPattern pattern, bool to_last_phase, std::chrono::milliseconds quiet = 2s);
  // Presses a key (in a standing or running loop) and holds what follows against `pattern` until
  // the loop stands, as stand_following does.
  int key_and_stand(const std::string& keysym_name, bool with_shift, StepPattern pattern,
                    bool to_last_phase = true);

  static XvfbServer* server_;
  static harness::WindowManager* window_manager_;  // only with VEXLO_E2E_WINDOW_MANAGER set
  static SlideMatcher* matcher_;
  std::unique_ptr<ViewerProcess> viewer_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<ScreenWatch> watch_;
  Window window_ = None;

 private:
  // One look; a change when it shows another slide than the last one seen.
  std::optional<Change> look();

  int last_slot_ = -1;
  int presents_since_last_slot_ = 0;
};

}  // namespace e2e
