// Points and rectangles of a display or a window, in pixels: where the window goes on the
// display (placement.h), and what changed in the window's pixels (window_pixels.h).
#pragma once

namespace app {

// A stretch of one axis, in pixels: [start_px, start_px + size_px).
struct Span {
  int start_px;
  int size_px;
  [[nodiscard]] constexpr int end_px() const { return start_px + size_px; }
};

// A point, in pixels.
struct Point {
  int x_px;
  int y_px;
  constexpr bool operator==(const Point&) const = default;
};

// A rectangle, in pixels.
struct Area {
  int x_px;
  int y_px;
  int width_px;
  int height_px;
  [[nodiscard]] constexpr Span across() const { return {x_px, width_px}; }
  [[nodiscard]] constexpr Span down() const { return {y_px, height_px}; }
  [[nodiscard]] constexpr bool holds(Point point) const {
    return point.x_px >= x_px && point.x_px < x_px + width_px && point.y_px >= y_px &&
           point.y_px < y_px + height_px;
  }
  constexpr bool operator==(const Area&) const = default;
};

}  // namespace app
