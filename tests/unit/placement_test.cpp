// The window's scale from the desktop's density and its place on screen: the arithmetic every
// system's edge shares.
#include "placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "layout.h"

namespace {

TEST(Placement, ScaleFromDotsPerInch) {
  struct Case {
    int dots_per_inch;
    int scale;
  };
  const Case cases[] = {
      {96, 1},    {144, 1},     {191, 1},  {192, 2}, {288, 3},  // whole steps of 96, rounded down
      {0, 1},     {72, 1},      {-192, 1},                      // below one step: never less than 1
      {1536, 16}, {100000, 16},                                 // a typing error is no screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::scale_for_dots_per_inch(c.dots_per_inch), c.scale) << c.dots_per_inch << " dpi";
  }
}

TEST(Placement, ScaleFallsBackToOneThatFits) {
  struct Case {
    int wanted_scale;
    int usable_width_px;
    int usable_height_px;
    int scale;
  };
  constexpr int kW = layout::kOuterWidthPx;
  constexpr int kH = layout::kOuterHeightPx;
  const Case cases[] = {
      {2, 2 * kW, 2 * kH, 2},      // exactly room for twice the window
      {2, 2 * kW - 1, 2 * kH, 1},  // a pixel short across
      {2, 2 * kW, 2 * kH - 1, 1},  // a pixel short down
      {3, 2 * kW, 2 * kH, 2},      // not room for three: the largest that fits
      {1, 4 * kW, 4 * kH, 1},      // no scale asked for
      {2, kW / 2, kH / 2, 1},      // a screen smaller than the window itself: scale 1 still
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::fitting_scale(c.wanted_scale, c.usable_width_px, c.usable_height_px, kW, kH), c.scale)
        << "scale " << c.wanted_scale << " on " << c.usable_width_px << " x " << c.usable_height_px;
  }
}

// Along one axis: centred on the work area where the frame fits it, rounding towards the start;
// where it fits only the screen, on the screen with as little as can be under the panels; where
// it does not fit the screen, at the work area's start (its caption bar on the usable part). A
// later copy steps on from there and wraps round within the same range.
TEST(Placement, FramePlacedOnTheWorkAreaThenTheScreen) {
  struct Case {
    const char* name;
    app::Span work;
    app::Span screen;
    int framed_size_px;
    int offset_px;
    int frame_px;
  };
  const Case cases[] = {
      {"room to spare, split evenly", {0, 768}, {0, 768}, 757, 0, 5},
      {"across a laptop", {0, 1366}, {0, 1366}, 1020, 0, 173},
      {"an odd pixel to spare goes after", {100, 1000}, {0, 1200}, 501, 0, 349},
      {"exactly room: at the start", {24, 757}, {0, 800}, 757, 0, 24},
      {"a 40 px top panel, room below it", {40, 984}, {0, 1024}, 757, 0, 153},
      {"a 40 px top panel, too little room: its bottom at the screen's", {40, 728}, {0, 768}, 757, 0, 11},
      {"a 64 px left dock, too little room: its right at the screen's", {64, 960}, {0, 1024}, 1022, 0, 2},
      {"panels above and below: centred on the work area", {40, 700}, {0, 800}, 760, 0, 10},
      {"larger than the screen: at the work area's start", {0, 768}, {0, 768}, 769, 0, 0},
      {"larger than the screen under a panel", {40, 728}, {0, 768}, 800, 0, 40},
      {"a second copy steps on", {0, 1366}, {0, 1366}, 1020, 29, 202},
      {"a copy at the range's end wraps to its start", {0, 1366}, {0, 1366}, 1020, 200, 26},
      {"no room to step: where the first goes", {0, 768}, {0, 768}, 768, 29, 0},
      {"many copies never leave the range", {0, 1366}, {0, 1366}, 1020, 32 * 29, 60},
  };
  for (const Case& c : cases) {
    const int frame_px = app::place_frame_px(c.work, c.screen, c.framed_size_px, c.offset_px);
    EXPECT_EQ(frame_px, c.frame_px) << c.name;
    const app::FrameRange range = app::frame_range_px(c.work, c.screen, c.framed_size_px);
    EXPECT_TRUE(range.holds(frame_px)) << c.name << ": outside its own range";
  }
}

// A frame already up may stay where the window manager put it wherever the placement's range
// holds it, not only where the program would put it.
TEST(Placement, FrameOnScreenAllowedWhereTheRangeHoldsIt) {
  const app::FramePlacement top_panel{{0, 40, 1366, 728}, {0, 0, 1366, 768}, 0};
  struct Case {
    const char* name;
    app::Area frame;
    bool allowed;
  };
  const Case cases[] = {
      {"wholly on the work area", {10, 40, 1020, 700}, true},
      {"under the panel while it fits below", {10, 39, 1020, 700}, false},
      {"off the right edge", {347, 40, 1020, 700}, false},
      {"taller than the work area, covering it", {0, 8, 1020, 760}, true},
      {"taller than the work area, a little more under the panel", {0, 5, 1020, 760}, false},
      {"taller than the work area, more under the panel than need be", {0, 0, 1020, 760}, false},
      {"taller than the work area, off the bottom", {0, 10, 1020, 760}, false},
      {"taller than the screen, caption bar on the work area", {0, 40, 1020, 800}, true},
      {"taller than the screen, caption bar under the panel", {0, 0, 1020, 800}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(top_panel.allows(c.frame), c.allowed) << c.name;
}

// A new window goes on the monitor that holds the pointer; where none does, on the first (the
// primary).
TEST(Placement, NewWindowOnThePointersMonitor) {
  // Two 1366 x 768 side by side; a 1366 x 768 left of a 1920 x 1080, bottoms unaligned.
  const app::Area pair[] = {{0, 0, 1366, 768}, {1366, 0, 1366, 768}};
  const app::Area mixed[] = {{1366, 0, 1920, 1080}, {0, 0, 1366, 768}};
  struct Case {
    const char* name;
    std::span<const app::Area> monitors;
    std::optional<app::Point> pointer;
    app::Area monitor;
  };
  const Case cases[] = {
      {"on the first", pair, app::Point{10, 700}, pair[0]},
      {"on the second", pair, app::Point{2000, 100}, pair[1]},
      {"on the seam: the right monitor's first column", pair, app::Point{1366, 0}, pair[1]},
      {"on the last column of the left", pair, app::Point{1365, 767}, pair[0]},
      {"unknown", pair, std::nullopt, pair[0]},
      {"on the smaller monitor listed second", mixed, app::Point{100, 100}, mixed[1]},
      {"below the smaller monitor, on none: the primary", mixed, app::Point{100, 900}, mixed[0]},
      {"off the screen", mixed, app::Point{-5, 10}, mixed[0]},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::monitor_for_new_window(c.monitors, c.pointer), c.monitor) << c.name;
}

// Extents a window manager reports are kept only where they can be a frame on the screen; the
// rest are unknown, and no sum of them overflows.
TEST(Placement, FrameExtentsCheckedAgainstTheScreen) {
  constexpr std::int64_t kMost32 = 0x7fffffff;
  struct Case {
    const char* name;
    std::int64_t left, right, top, bottom;
    std::optional<app::FrameExtents> kept;
  };
  const Case cases[] = {
      {"openbox's", 1, 1, 20, 1, app::FrameExtents{1, 1, 20, 1}},
      {"no frame at all", 0, 0, 0, 0, app::FrameExtents{0, 0, 0, 0}},
      {"negative, as 0xfffff000 reads", -4096, 1, 20, 1, std::nullopt},
      {"negative below", 1, 1, 20, -1, std::nullopt},
      {"a side as wide as the screen", 1366, 0, 0, 0, std::nullopt},
      {"a side as high as the screen", 0, 0, 0, 768, std::nullopt},
      {"two sides as wide as the screen together", 683, 683, 0, 0, std::nullopt},
      {"the largest 32-bit values, whose sum overflows an int", kMost32, kMost32, kMost32, kMost32,
       std::nullopt},
      {"unsigned 32-bit values", 0xffffffffLL, 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::checked_frame_extents(c.left, c.right, c.top, c.bottom, 1366, 768), c.kept) << c.name;
  }
}

// The work area a desktop reports is held to the screen.
TEST(Placement, WorkAreaHeldToTheScreen) {
  const app::Area screen{0, 0, 1280, 800};
  struct Case {
    const char* name;
    app::Area reported;
    app::Area used;
  };
  const Case cases[] = {
      {"inside", {0, 40, 1280, 760}, {0, 40, 1280, 760}},
      {"reaching beyond", {-10, 40, 1400, 900}, {0, 40, 1280, 760}},
      {"wholly outside", {2000, 0, 100, 100}, {0, 0, 1280, 800}},
      {"empty", {0, 0, 0, 0}, {0, 0, 1280, 800}},
  };
  for (const Case& c : cases) {
    const app::Area used = app::work_area_on(c.reported, screen);
    EXPECT_TRUE(used.x_px == c.used.x_px && used.y_px == c.used.y_px && used.width_px == c.used.width_px &&
                used.height_px == c.used.height_px)
        << c.name << ": " << used.x_px << "," << used.y_px << " " << used.width_px << "x" << used.height_px;
  }
}

}  // namespace
