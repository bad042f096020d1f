// Keys and mouse in a real window, by real X input, judged by the slide on screen.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <string>

#include "measure.h"
#include "viewer_fixture.h"

namespace e2e {
namespace {

class ViewerInputTest : public ViewerTest {
 protected:
  // Starts the viewer, gives its window the keyboard, and stops the running loop with "/".
  int start_and_stop() {
    start_viewer();
    if (HasFatalFailure()) return -1;
    client_->focus(window_);
    // Input during binding is overwritten when the cycle starts; the first change of slide
    // shows the cycle is running.
    const int first = wait_for_any_slot();
    if (first < 0 || wait_for_change_from(first) < 0) return -1;
    // The pointer stays put, so the loop keeps the slow start pace that the screen sampling
    // can follow frame by frame.
    client_->key("slash");
    return wait_until_standing();
  }
};

struct Key {
  const char* keysym;
  bool shift;
};

// Standing: each step key moves exactly one frame, and the loop stands again.
TEST_F(ViewerInputTest, StepKeysMoveOneFrameFromStanding) {
  struct Step {
    Key key;
    int frames;
  };
  int slot = start_and_stop();
  ASSERT_GE(slot, 0) << "\"/\" did not stop the loop";
  for (const Step step : {Step{{"KP_Multiply", false}, 1}, Step{{"space", false}, 1},
                          Step{{"period", false}, 1}, Step{{"slash", false}, -1}, Step{{"8", true}, 1}}) {
    SCOPED_TRACE(step.key.keysym);
    EXPECT_EQ(key_and_wait_for_change(slot, step.key.keysym, step.key.shift), plus(slot, step.frames));
    slot = wait_until_standing();
    ASSERT_GE(slot, 0);
  }
}

// Run requests move two frames in the cycle that takes them, then one per cycle; "/" stops a
// requested run where it stands.
TEST_F(ViewerInputTest, RunKeysMoveTwoFramesThenOneACycle) {
  int slot = start_and_stop();
  ASSERT_GE(slot, 0) << "\"/\" did not stop the loop";
  for (const Key run : {Key{"KP_Add", false}, Key{"equal", true}, Key{"comma", false}}) {
    SCOPED_TRACE(run.keysym);
    const int first = key_and_wait_for_change(slot, run.keysym, run.shift);
    EXPECT_EQ(first, plus(slot, 2));
    const std::vector<int> seen = next_changes(first, 3);
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen, (std::vector<int>{plus(first, 1), plus(first, 2), plus(first, 3)}));
    client_->key("slash");
    slot = wait_until_standing();
    ASSERT_GE(slot, 0);
  }
}

// "-" while running forward: back two from whichever slide the cycle was on, then one a cycle.
TEST_F(ViewerInputTest, MinusWhileRunningForwardRunsBackward) {
  const int slot = start_and_stop();
  ASSERT_GE(slot, 0) << "\"/\" did not stop the loop";
  client_->key("KP_Add");
  const int running = wait_for_change_from(slot);
  ASSERT_GE(running, 0);
  client_->key("minus");
  const std::vector<int> seen = next_changes(running, 6);
  ASSERT_EQ(seen.size(), 6U);
  // The first change or two may still be forward, taken before the key; once backward, each
  // step is one frame back.
  std::size_t first_back = 0;
  while (first_back + 1 < seen.size() && seen[first_back + 1] != plus(seen[first_back], -1)) ++first_back;
  ASSERT_LT(first_back, 3U) << "never ran backward";
  for (std::size_t i = first_back; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i + 1], plus(seen[i], -1));
}

TEST_F(ViewerInputTest, StepModeFollowsThePointer) {
  int slot = start_and_stop();
  ASSERT_GE(slot, 0);
  client_->click();                          // mouse-step mode on; the animation still stands
  client_->move_pointer(window_, 500, 400);  // down: one frame forward
  int next = wait_for_change_from(slot);
  EXPECT_EQ(next, plus(slot, 1));
  slot = wait_until_standing();
  client_->move_pointer(window_, 500, 350);  // up: one frame back
  next = wait_for_change_from(slot);
  EXPECT_EQ(next, plus(slot, -1));
  slot = wait_until_standing();
  client_->move_pointer(window_, 650, 350);  // sideways counts as down
  next = wait_for_change_from(slot);
  EXPECT_EQ(next, plus(slot, 1));
  slot = wait_until_standing();
  client_->click();  // off again: the stopped state comes back, so it keeps standing
  client_->move_pointer(window_, 650, 300);
  EXPECT_EQ(wait_until_standing(), slot);
}

TEST_F(ViewerInputTest, PointerSpeedsTheLoopUp) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  const double start_pace = xharness::forward_frames_per_second(*client_, window_, *matcher_, 3s);
  // Lower right of the picture: the slowest pointer speed, still far above the start pace.
  // (Faster positions would outrun the screen sampling and be miscounted.)
  client_->move_pointer(window_, 1000, 700);
  const double pointer_pace = xharness::forward_frames_per_second(*client_, window_, *matcher_, 3s);
  std::cout << "frames per second: start pace " << start_pace << ", after a pointer move " << pointer_pace
            << "\n";
  EXPECT_GT(start_pace, 0.0);
  EXPECT_GT(pointer_pace, 3.0 * start_pace);
}

TEST_F(ViewerInputTest, EscapeEndsWithStatusZero) {
  start_viewer();
  client_->focus(window_);
  ASSERT_GE(wait_for_any_slot(), 0);
  client_->key("Escape");
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
}

TEST_F(ViewerInputTest, DoubleClickEndsWithStatusZero) {
  start_viewer();
  client_->move_pointer(window_, 400, 400);
  ASSERT_GE(wait_for_any_slot(), 0);
  client_->double_click();
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
}

// Without a window manager nobody hands the keyboard on when a window goes away: a second
// viewer quits with Escape and leaves no focus, and a click must give the first one the keyboard.
TEST_F(ViewerInputTest, ClickGivesTheKeyboardBackWithoutAWindowManager) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  {
    ViewerProcess second(VEXLO_VIEWER_PATH, server_->display_name());
    const Window top = client_->wait_for_window(second.pid(), kStartTimeout);
    ASSERT_NE(top, None) << second.stderr_text();
    client_->focus(top);
    client_->key("Escape");
    ASSERT_EQ(second.wait_for_exit(kStartTimeout), 0) << second.stderr_text();
  }
  client_->focus(None);  // where the departing window leaves the keyboard
  client_->move_pointer(window_, 400, 400);
  client_->click();
  // The click's own effect (mouse-step mode) is of no interest here; Escape must now arrive.
  ASSERT_TRUE(wait_until([&] { return client_->has_focus(window_); }, kStartTimeout))
      << "the click took no focus";
  client_->key("Escape");
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
}

}  // namespace
}  // namespace e2e
