// Maps window client pixels to the picture area's user units, which the mouse handlers take.
#pragma once

namespace input {

// The picture's inner drawing area starts at client pixel (2, 2), inside a 2-pixel border,
// and is 1014 x 764 pixels; across it X spans 14.882805824279785 units (float bits 0x416E1FF9)
// and Y spans 29.84375 units (0x41EEC000).
inline constexpr int kBorderPx = 2;
inline constexpr int kInnerWidthPx = 1014;
inline constexpr int kInnerHeightPx = 764;
inline constexpr double kInnerWidthUnits = 14.882805824279785;
inline constexpr double kInnerHeightUnits = 29.84375;

struct PictureUnits {
  float x;
  float y;
};

// Client pixel (any int, also outside the window while a button is held) to picture units:
// X = (x - 2) * 14.882805824279785 / 1014, Y = (y - 2) * 29.84375 / 764, rounded to float.
[[nodiscard]] constexpr PictureUnits client_px_to_units(int client_x_px, int client_y_px) {
  return {static_cast<float>((client_x_px - kBorderPx) * kInnerWidthUnits / kInnerWidthPx),
          static_cast<float>((client_y_px - kBorderPx) * kInnerHeightUnits / kInnerHeightPx)};
}

}  // namespace input
