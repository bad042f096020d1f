// The window's scale from the desktop's density and the room on screen: the arithmetic every
// system's edge shares.
#include "placement.h"

#include <gtest/gtest.h>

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

// A framed window is centred on the usable area where it fits, rounding towards the start, and
// starts at the area's start where it does not (its caption bar on screen).
TEST(Placement, FrameCentredWhereItFitsElseAtTheStart) {
  struct Case {
    int usable_start_px;
    int usable_size_px;
    int framed_size_px;
    int frame_px;
  };
  const Case cases[] = {
      {0, 768, 757, 5},      {0, 1366, 1020, 173},  // room to spare, split evenly
      {0, 757, 757, 0},      {24, 757, 757, 24},    // exactly room: at the start
      {0, 756, 757, 0},      {30, 600, 757, 30},    // no room: at the start, never before it
      {100, 1000, 501, 349},                        // an odd pixel to spare goes after
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::place_frame_px(c.usable_start_px, c.usable_size_px, c.framed_size_px), c.frame_px)
        << c.framed_size_px << " px in " << c.usable_size_px << " px from " << c.usable_start_px;
  }
}

}  // namespace
