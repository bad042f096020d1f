// Maps window client pixels to the picture area's user units, which the mouse handlers take.
#pragma once

#include "layout.h"

namespace input {

// Across the picture's inner drawing area X spans 14.882805824279785 units (float bits
// 0x416E1FF9) and Y spans 29.84375 units (0x41EEC000).
inline constexpr double kInnerWidthUnits = 14.882805824279785;
inline constexpr double kInnerHeightUnits = 29.84375;

struct PictureUnits {
  float x;
  float y;
};

// Client pixel (any int, also outside the window while a button is held) to picture units,
// counted from the inner area's top-left corner and rounded to float.
[[nodiscard]] constexpr PictureUnits client_px_to_units(int client_x_px, int client_y_px) {
  return {static_cast<float>((client_x_px - layout::kBorderPx) * kInnerWidthUnits / layout::kInnerWidthPx),
          static_cast<float>((client_y_px - layout::kBorderPx) * kInnerHeightUnits / layout::kInnerHeightPx)};
}

}  // namespace input
