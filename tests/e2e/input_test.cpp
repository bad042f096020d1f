// Keys and mouse in a real window, by real X input, judged by the slide on screen.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <csignal>
#include <string>
#include <thread>

#include "measure.h"
#include "viewer_fixture.h"

namespace e2e {
namespace {

int plus(int slot, int frames) { return ((slot + frames) % 24 + 24) % 24; }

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

TEST_F(ViewerInputTest, KeysStepRunAndStop) {
  int slot = start_and_stop();
  ASSERT_GE(slot, 0) << "\"/\" did not stop the loop";

  // Standing: each step key moves exactly one frame.
  struct Step {
    const char* keysym;
    bool shift;
    int frames;
  };
  for (const Step step : {Step{"KP_Multiply", false, 1}, Step{"space", false, 1}, Step{"period", false, 1},
                          Step{"slash", false, -1}, Step{"8", true, 1}}) {
    SCOPED_TRACE(step.keysym);
    const int next = key_and_wait_for_change(slot, step.keysym, step.shift);
    EXPECT_EQ(next, plus(slot, step.frames));
    slot = wait_until_standing();
    ASSERT_GE(slot, 0);
  }

  // Run requests move two frames in the cycle that takes them, then one per cycle.
  struct Run {
    const char* keysym;
    bool shift;
  };
  for (const Run run : {Run{"KP_Add", false}, Run{"equal", true}, Run{"comma", false}}) {
    SCOPED_TRACE(run.keysym);
    int next = key_and_wait_for_change(slot, run.keysym, run.shift);
    EXPECT_EQ(next, plus(slot, 2));
    for (int i = 0; i < 3; ++i) {
      const int after = wait_for_change_from(next);
      EXPECT_EQ(after, plus(next, 1));
      next = after;
    }
    client_->key("slash");  // a requested run stops where it stands
    slot = wait_until_standing();
    ASSERT_GE(slot, 0);
  }

  // "-" while running forward: back two (from whichever slide the cycle was on), then one a cycle.
  client_->key("KP_Add");
  int next = wait_for_change_from(slot);
  ASSERT_GE(next, 0);
  client_->key("minus");
  std::vector<int> seen;
  wait_until(
      [&] {
        const int now = wait_for_change_from(next);
        if (now < 0) return true;
        seen.push_back(now);
        next = now;
        return seen.size() >= 6;
      },
      kChangeTimeout);
  ASSERT_EQ(seen.size(), 6U);
  // The first change or two may still be forward; once backward, each step is one frame back.
  std::size_t first_back = 0;
  while (first_back + 1 < seen.size() && plus(seen[first_back + 1], -seen[first_back]) != 23) ++first_back;
  ASSERT_LT(first_back, 3U) << "never ran backward";
  for (std::size_t i = first_back; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i + 1], plus(seen[i], -1));
  client_->key("slash");
  EXPECT_GE(wait_until_standing(), 0);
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
  const double start_pace = forward_frames_per_second(*client_, window_, *matcher_, 3s);
  // Lower right of the picture: the slowest pointer speed, still far above the start pace.
  // (Faster positions would outrun the screen sampling and be miscounted.)
  client_->move_pointer(window_, 1000, 700);
  const double pointer_pace = forward_frames_per_second(*client_, window_, *matcher_, 3s);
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

// Two clicks far apart in time are two clicks, even when the viewer reads both in one pump
// (it is stopped meanwhile), because they are judged by the times the server stamped on them.
TEST_F(ViewerInputTest, TwoClicksFarApartInOnePumpAreNoDoubleClick) {
  start_viewer();
  client_->move_pointer(window_, 400, 400);
  ASSERT_GE(wait_for_any_slot(), 0);
  ASSERT_EQ(kill(viewer_->pid(), SIGSTOP), 0);
  client_->click();
  std::this_thread::sleep_for(700ms);  // longer than the double-click time, on purpose
  client_->click();
  ASSERT_EQ(kill(viewer_->pid(), SIGCONT), 0);
  EXPECT_FALSE(viewer_->wait_for_exit(2s).has_value()) << "two separate clicks ended the program";

  // The same pump with a real double-click in it does end it.
  ASSERT_EQ(kill(viewer_->pid(), SIGSTOP), 0);
  client_->double_click();
  ASSERT_EQ(kill(viewer_->pid(), SIGCONT), 0);
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0);
}

}  // namespace
}  // namespace e2e
