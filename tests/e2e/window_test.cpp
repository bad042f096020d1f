// The viewer in a real window: caption, size, slide 1 first, the forward loop, and closing.
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "viewer_fixture.h"

namespace e2e {
namespace {

TEST_F(ViewerTest, OpensWithCaptionAndSizeAndShowsSlideOneFirst) {
  start_viewer();
  EXPECT_EQ(client_->caption(window_),
            "Kidney Cam and Roller Yoke                Use: SpaceBar + - / * mouse , .      ESC to Quit");
  EXPECT_EQ(client_->size(window_), std::make_pair(kClientWidthPx, kClientHeightPx));
  EXPECT_EQ(wait_for_any_slot(), 0) << "the first slide drawn is not slide 1";
  EXPECT_EQ(client_->windows_of(viewer_->pid()).size(), 1U) << "the window was created more than once";
}

TEST_F(ViewerTest, DrawsTheSunkenBorderAroundThePicture) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  const auto pixels = client_->capture(window_, kClientWidthPx, kClientHeightPx);
  const auto at = [&](int x, int y) {
    return pixels[(static_cast<std::size_t>(y) * kClientWidthPx) + static_cast<std::size_t>(x)];
  };
  const auto brightness = [](std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
  };
  for (const int y : {300, 600}) {
    EXPECT_LT(brightness(at(0, y)), brightness(at(kClientWidthPx - 1, y)))
        << "left edge not darker than right";
    EXPECT_LT(brightness(at(1, y)), brightness(at(kClientWidthPx - 2, y)));
  }
  EXPECT_LT(brightness(at(500, 0)), brightness(at(kClientWidthPx - 1, 300)))
      << "top edge not darker than right";
}

TEST_F(ViewerTest, LoopsForwardThroughConsecutiveSlides) {
  start_viewer();
  int slot = wait_for_any_slot();
  ASSERT_GE(slot, 0);
  // Each new slide follows the one seen just before it.
  for (int step = 0; step < 8; ++step) {
    const int next = wait_for_change_from(slot);
    ASSERT_GE(next, 0) << "the loop stopped at slot " << slot;
    EXPECT_EQ(next, (slot + 1) % 24) << "after slot " << slot;
    slot = next;
  }
}

TEST_F(ViewerTest, ClosingTheWindowEndsWithStatusZero) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  client_->close_by_window_manager(window_);
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
  EXPECT_TRUE(client_->windows_of(viewer_->pid()).empty());
}

TEST_F(ViewerTest, TerminationSignalEndsLikeQuit) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  ASSERT_EQ(kill(viewer_->pid(), SIGTERM), 0);
  EXPECT_EQ(viewer_->wait_for_exit(kStartTimeout), 0) << viewer_->stderr_text();
}

// Losing the window or the display is a failure: a message and a non-zero status, no hang.
TEST_F(ViewerTest, WindowDestroyedFromOutsideEndsWithAnError) {
  start_viewer();
  ASSERT_GE(wait_for_any_slot(), 0);
  client_->destroy(window_);
  const auto status = viewer_->wait_for_exit(kStartTimeout);
  ASSERT_TRUE(status.has_value()) << "the viewer hangs without its window";
  EXPECT_NE(*status, 0);
  EXPECT_FALSE(viewer_->stderr_text().empty());
}

// The X server goes away a fixed time after the launch, which lands in different start-up
// steps on fast and slow machines alike, or, without a time, once a slide is on screen.
void lose_display(std::optional<std::chrono::milliseconds> after_launch, const SlideMatcher& matcher) {
  auto server = std::make_unique<XvfbServer>();
  const std::string display_name = server->display_name();
  ViewerProcess viewer(VEXLO_VIEWER_PATH, display_name);
  if (after_launch) {
    std::this_thread::sleep_for(*after_launch);
  } else {
    XClient client(display_name);  // closed again before the server goes
    const Window window = client.wait_for_window(viewer.pid(), kStartTimeout);
    ASSERT_NE(window, None);
    ASSERT_TRUE(wait_until(
        [&] { return matcher.identify(client.capture(window, kClientWidthPx, kClientHeightPx)) >= 0; },
        kStartTimeout));
  }
  server.reset();  // the X server goes away under the viewer
  const auto status = viewer.wait_for_exit(kStartTimeout);
  ASSERT_TRUE(status.has_value()) << "the viewer hangs without its display";
  // Whether Xlib notices the loss or the GL driver trips over it, the user gets one line
  // naming the display and the status of a failure, never a crash.
  EXPECT_EQ(*status, 1) << viewer.stderr_text();
  EXPECT_NE(viewer.stderr_text().find(display_name), std::string::npos) << viewer.stderr_text();
}

TEST(ViewerLosingItsDisplay, EndsWithAnErrorAtAnyMoment) {
  const SlideMatcher matcher;
  std::vector<std::optional<std::chrono::milliseconds>> losses{std::nullopt};
  for (auto after_launch = 0ms; after_launch <= 150ms; after_launch += 5ms) losses.emplace_back(after_launch);
  for (const auto& after_launch : losses) {
    SCOPED_TRACE(after_launch ? "after " + std::to_string(after_launch->count()) + " ms"
                              : std::string("while running"));
    lose_display(after_launch, matcher);
  }
}

TEST(ViewerWithoutDisplay, SaysSoAndExitsWithStatusOne) {
  ViewerProcess viewer(VEXLO_VIEWER_PATH, ":");
  EXPECT_EQ(viewer.wait_for_exit(kStartTimeout), 1);
  const std::string message = viewer.stderr_text();
  EXPECT_NE(message.find("vexlo-kidney: cannot open"), std::string::npos) << message;
}

}  // namespace
}  // namespace e2e
