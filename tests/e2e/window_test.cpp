// The viewer in a real window: caption, size, slide 1 first, the border, the forward loop, and
// closing it.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "viewer_fixture.h"

namespace e2e {
namespace {

TEST_F(ViewerTest, OpensWithCaptionAndSizeAndShowsSlideOneFirst) {
  const std::string caption(kCaption);
  start_viewer();
  EXPECT_EQ(client_->caption(window_), caption);
  EXPECT_EQ(client_->size(window_), std::make_pair(layout::kClientWidthPx, layout::kClientHeightPx));
  EXPECT_EQ(wait_for_any_slot(), 0) << "the first slide drawn is not slide 1";
  // The window system may have windows of its own in the process (Wine's input method window);
  // the viewer's own window must be there once.
  const std::vector<Window> windows = client_->windows_of(viewer_->pid());
  EXPECT_EQ(
      std::count_if(windows.begin(), windows.end(), [&](Window w) { return client_->caption(w) == caption; }),
      1)
      << "the window was created more than once";
}

TEST_F(ViewerTest, DrawsTheSunkenBorderAroundThePicture) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  const auto pixels = client_->capture(window_);
  const auto at = [&](int x, int y) {
    return pixels[(static_cast<std::size_t>(y) * layout::kClientWidthPx) + static_cast<std::size_t>(x)];
  };
  const auto brightness = [](std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
  };
  constexpr int kRight = layout::kClientWidthPx - 1;
  for (const int y : {300, 600}) {
    EXPECT_LT(brightness(at(0, y)), brightness(at(kRight, y))) << "left edge not darker than right";
    EXPECT_LT(brightness(at(1, y)), brightness(at(kRight - 1, y)));
  }
  EXPECT_LT(brightness(at(500, 0)), brightness(at(kRight, 300))) << "top edge not darker than right";
}

// Each present moves the loop one slide on, however many presents go by between two looks.
TEST_F(ViewerTest, LoopsForwardThroughConsecutiveSlides) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  // While the slides are bound, the window's first expose may present slide 1 once more; from
  // the loop's first step on, nothing but the loop presents.
  ASSERT_TRUE(wait_for_change());
  EXPECT_TRUE(follow(running(+1), 2 * layout::kSlideCount));
}

TEST_F(ViewerTest, ClosingTheWindowEndsWithStatusZero) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  client_->close_by_window_manager(window_);
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
  EXPECT_TRUE(client_->windows_of(viewer_->pid()).empty());
}

}  // namespace
}  // namespace e2e
