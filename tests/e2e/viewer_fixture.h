// A test fixture that runs the built viewer in a private Xvfb and watches its window.
#pragma once

#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <memory>
#include <vector>

#include "layout.h"
#include "process.h"
#include "slide_matcher.h"
#include "wait.h"
#include "x_client.h"
#include "x_servers.h"

namespace e2e {

using namespace std::chrono_literals;
using xharness::SlideMatcher;
using xharness::ViewerOptions;
using xharness::ViewerProcess;
using xharness::wait_until;
using xharness::XClient;
using xharness::XvfbServer;

// Timeouts are generous on purpose: the CI machine is shared and slow at times.
inline constexpr auto kStartTimeout = 30s;
inline constexpr auto kChangeTimeout = 20s;

// The slot `frames` away from `slot` around the loop (frames may be negative).
[[nodiscard]] constexpr int plus(int slot, int frames) {
  return ((slot + frames) % layout::kSlideCount + layout::kSlideCount) % layout::kSlideCount;
}

class ViewerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // Starts the viewer and waits for its window; fails the test if none appears.
  void start_viewer();

  // Slot on screen now, or -1 when the picture area matches no slide.
  int slot_on_screen();
  // Waits for some slide on screen and returns its slot; -1 on timeout.
  int wait_for_any_slot();
  // Waits until the slot on screen differs from `current` (a slide, not a torn capture);
  // returns the new slot, or -1 on timeout.
  int wait_for_change_from(int current, std::chrono::milliseconds timeout = kChangeTimeout);
  // The next `count` slides to appear after `current`, in order; fewer if the loop stops.
  std::vector<int> next_changes(int current, int count);
  // Waits until one slot has stayed on screen for `quiet` (longer than any frame at the start
  // pace), so the loop stands; returns that slot, or -1 if it never settles.
  int wait_until_standing(std::chrono::milliseconds quiet = 1500ms);
  // Presses a key and waits for the standing picture to change; returns the new slot (-1 if
  // it did not change). Only for a standing loop, where the effect of a key is exact.
  int key_and_wait_for_change(int standing_slot, const std::string& keysym_name, bool with_shift = false);

  static XvfbServer* server_;
  static SlideMatcher* matcher_;
  std::unique_ptr<ViewerProcess> viewer_;
  std::unique_ptr<XClient> client_;
  Window window_ = None;
};

}  // namespace e2e
