// Where the window goes on the display and how large: pure arithmetic on the display's areas,
// the window manager's frame and the desktop's density, so that it can be tested without a
// display.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "area.h"

namespace app {

// Of a display's monitors (the primary first), the one a new window goes on: the one holding the
// pointer, as window managers put a new window where the user is; the first where none holds it
// (the pointer on another screen, or unknown). `monitors` must not be empty.
[[nodiscard]] constexpr const Area& monitor_for_new_window(std::span<const Area> monitors,
                                                           std::optional<Point> pointer) {
  if (pointer) {
    for (const Area& monitor : monitors) {
      if (monitor.holds(*pointer)) return monitor;
    }
  }
  return monitors.front();
}

// The frame a window manager puts around a window, in pixels on each side.
struct FrameExtents {
  int left_px;
  int right_px;
  int top_px;
  int bottom_px;
  constexpr bool operator==(const FrameExtents&) const = default;
};

// Frame extents as a window manager reports them (any 32-bit values), kept only where they can
// be a frame on a screen of screen_width_px x screen_height_px: no side negative, and the frame
// alone narrower and lower than the screen. nullopt for anything else, to be treated as unknown.
// Never overflows: each side is bounded by the screen before two are added.
[[nodiscard]] constexpr std::optional<FrameExtents> checked_frame_extents(
    std::int64_t left_px, std::int64_t right_px, std::int64_t top_px, std::int64_t bottom_px,
    int screen_width_px, int screen_height_px) {
  const auto side_fits = [](std::int64_t side_px, int screen_px) {
    return side_px >= 0 && side_px < screen_px;
  };
  if (!side_fits(left_px, screen_width_px) || !side_fits(right_px, screen_width_px) ||
      !side_fits(top_px, screen_height_px) || !side_fits(bottom_px, screen_height_px) ||
      left_px + right_px >= screen_width_px || top_px + bottom_px >= screen_height_px) {
    return std::nullopt;
  }
  return FrameExtents{static_cast<int>(left_px), static_cast<int>(right_px), static_cast<int>(top_px),
                      static_cast<int>(bottom_px)};
}

// The positions along one axis where a framed window's outer edge may start: wholly on the work
// area (the screen less its panels and docks) where the frame fits it; where it fits only the
// screen, wholly on the screen and covering the whole work area, so that as little of it as can
// be lies under a panel; where not even the screen holds it, at the work area's start, so that
// its caption bar is on the usable part. `work` must lie inside `screen`.
struct FrameRange {
  int first_px;
  int last_px;
  [[nodiscard]] constexpr bool holds(int px) const { return first_px <= px && px <= last_px; }
};
[[nodiscard]] constexpr FrameRange frame_range_px(Span work, Span screen, int framed_size_px) {
  if (framed_size_px <= work.size_px) return {work.start_px, work.end_px() - framed_size_px};
  if (framed_size_px <= screen.size_px) {
    return {std::max(screen.start_px, work.end_px() - framed_size_px),
            std::min(work.start_px, screen.end_px() - framed_size_px)};
  }
  return {work.start_px, work.start_px};
}

// Where a framed window's outer edge goes along one axis: centred on the work area (an odd pixel
// to spare goes after), moved on by offset_px for a later copy of the program, and kept in the
// frame's range (an offset that would leave it wraps round to the range's start). offset_px >= 0.
[[nodiscard]] constexpr int place_frame_px(Span work, Span screen, int framed_size_px, int offset_px) {
  const FrameRange range = frame_range_px(work, screen, framed_size_px);
  const int room_px = range.last_px - range.first_px + 1;
  const int centred_px =
      std::clamp(work.start_px + (work.size_px - framed_size_px) / 2, range.first_px, range.last_px);
  return range.first_px + (centred_px - range.first_px + offset_px % room_px) % room_px;
}

// Where the framed window goes on a display: its areas, and how far this copy of the program
// steps from where the first copy goes, so that a second copy does not open on top of the first.
struct FramePlacement {
  Area work_area;  // the screen less panels and docks; inside `screen`
  Area screen;
  int copy_offset_px;  // across and down; 0 for the first copy

  // The outer top-left corner of a frame of this size.
  [[nodiscard]] constexpr Point frame_at(int framed_width_px, int framed_height_px) const {
    return {place_frame_px(work_area.across(), screen.across(), framed_width_px, copy_offset_px),
            place_frame_px(work_area.down(), screen.down(), framed_height_px, copy_offset_px)};
  }
  // Whether a frame already on screen may stay where it is.
  [[nodiscard]] constexpr bool allows(const Area& frame) const {
    return frame_range_px(work_area.across(), screen.across(), frame.width_px).holds(frame.x_px) &&
           frame_range_px(work_area.down(), screen.down(), frame.height_px).holds(frame.y_px);
  }
};

// The work area as a window may use it: the part of `reported` inside `screen`, or the whole
// screen where a desktop reports one outside it.
[[nodiscard]] constexpr Area work_area_on(const Area& reported, const Area& screen) {
  const int left = std::max(reported.x_px, screen.x_px);
  const int top = std::max(reported.y_px, screen.y_px);
  const int right = std::min(reported.x_px + reported.width_px, screen.x_px + screen.width_px);
  const int bottom = std::min(reported.y_px + reported.height_px, screen.y_px + screen.height_px);
  if (right <= left || bottom <= top) return screen;
  return {left, top, right - left, bottom - top};
}

// The largest scale a desktop may ask for: beyond it a setting is a typing error, not a screen.
inline constexpr int kLargestScale = 16;

// The whole-number scale a desktop of `dots_per_inch` asks for: 96 dots per inch a step,
// rounded down (192 gives 2, 144 gives 1), from 1 to kLargestScale.
[[nodiscard]] constexpr int scale_for_dots_per_inch(int dots_per_inch) {
  constexpr int kDotsPerInchAtScaleOne = 96;
  const int scale = dots_per_inch / kDotsPerInchAtScaleOne;
  return scale < 1 ? 1 : (scale > kLargestScale ? kLargestScale : scale);
}

// The largest scale from 1 to wanted_scale at which the outer window fits the usable area (both
// in pixels); 1 when none above it does.
[[nodiscard]] constexpr int fitting_scale(int wanted_scale, int usable_width_px, int usable_height_px,
                                          int outer_width_px, int outer_height_px) {
  for (int scale = wanted_scale; scale > 1; --scale) {
    if (scale * outer_width_px <= usable_width_px && scale * outer_height_px <= usable_height_px)
      return scale;
  }
  return 1;
}

}  // namespace app
