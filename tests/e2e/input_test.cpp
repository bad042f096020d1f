// Keys and mouse in a real window, by real X input, judged by the slide on screen.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <string>

#include "measure.h"
#include "viewer_fixture.h"

namespace e2e {
namespace {

class ViewerInputTest : public ViewerTest {
 protected:
  // Starts the viewer, gives its window the keyboard, and stops the running loop with "/",
  // which from the start run steps one frame back. Returns the slot it stands on, or -1.
  int start_and_stop() {
    start_viewer();
    if (HasFatalFailure()) return -1;
    client_->focus(window_);
    // Input during binding is overwritten when the cycle starts; the first change of slide
    // shows the cycle is running.
    if (wait_for_any_slot() < 0 || !wait_for_change()) return -1;
    return key_and_stand("slash", false, StepPattern({{+1, true}, {-1, false}}, layout::kSlideCount));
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
  ASSERT_GE(start_and_stop(), 0) << "\"/\" did not stop the loop";
  for (const Step step : {Step{{"KP_Multiply", false}, 1}, Step{{"space", false}, 1},
                          Step{{"period", false}, 1}, Step{{"slash", false}, -1}, Step{{"8", true}, 1}}) {
    ASSERT_GE(key_and_stand(step.key.keysym, step.key.shift, one_present_of(step.frames)), 0);
  }
}

// Run requests move two frames in the cycle that takes them, then one per cycle; "/" stops a
// requested run where it stands.
TEST_F(ViewerInputTest, RunKeysMoveTwoFramesThenOneACycle) {
  ASSERT_GE(start_and_stop(), 0) << "\"/\" did not stop the loop";
  for (const Key run : {Key{"KP_Add", false}, Key{"equal", true}, Key{"comma", false}}) {
    SCOPED_TRACE(run.keysym);
    client_->key(run.keysym, run.shift);
    EXPECT_TRUE(follow(StepPattern({{+2, false}, {+1, true}}, layout::kSlideCount), 4));
    // The stop itself moves nothing; the presents before it are the run's.
    ASSERT_GE(key_and_stand("slash", false, running(+1), false), 0);
  }
}

// "-" while running forward: back two from whichever slide the cycle was on, then one a cycle.
TEST_F(ViewerInputTest, MinusWhileRunningForwardRunsBackward) {
  ASSERT_GE(start_and_stop(), 0) << "\"/\" did not stop the loop";
  client_->key("KP_Add");
  ASSERT_TRUE(wait_for_change());
  client_->key("minus");
  EXPECT_TRUE(follow(StepPattern({{+1, true}, {-2, false}, {-1, true}}, layout::kSlideCount), 3, true));
  EXPECT_TRUE(follow(running(-1), 3));
}

TEST_F(ViewerInputTest, StepModeFollowsThePointer) {
  ASSERT_GE(start_and_stop(), 0);
  // Over the window first, as a hand on the mouse would be (with step mode off a move only sets
  // the pace).
  client_->move_pointer(window_, 500, 300);
  client_->click();  // mouse-step mode on; the animation still stands
  struct Move {
    const char* name;
    int x_px;
    int y_px;
    int frames;
  };
  for (const Move move :
       {Move{"down", 500, 400, 1}, Move{"up", 500, 350, -1}, Move{"sideways", 650, 350, 1}}) {
    SCOPED_TRACE(move.name);
    client_->move_pointer(window_, move.x_px, move.y_px);
    ASSERT_GE(stand_following(one_present_of(move.frames), true), 0);
  }
  client_->click();  // off again: the stopped state comes back, so it keeps standing
  client_->move_pointer(window_, 650, 300);
  EXPECT_GE(stand_following(standing_still(), true), 0);
}

TEST_F(ViewerInputTest, PointerSpeedsTheLoopUp) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  const double start_pace = harness::presents_per_second(*watch_, 3s);
  // Lower right of the picture: the slowest pointer speed, still far above the start pace.
  // (Faster positions would outrun the screen sampling and be miscounted.)
  client_->move_pointer(window_, 1000, 700);
  const double pointer_pace = harness::presents_per_second(*watch_, 3s);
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
  if (window_manager_ != nullptr) GTEST_SKIP() << "a window manager runs, and it hands the keyboard on";
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  {
    ViewerProcess second(viewer_command(), server_->display_name());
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
