// Where the window goes on the display and how large: pure arithmetic on the usable area and the
// desktop's density, so that it can be tested without a display.
#pragma once

namespace app {

// Position of a framed window along one axis of the display's usable area (pixels): the whole
// framed window (framed_size_px) centred when it fits, otherwise starting at the usable area's
// start, so that a window manager's caption bar stays on screen.
[[nodiscard]] constexpr int place_frame_px(int usable_start_px, int usable_size_px, int framed_size_px) {
  return usable_size_px >= framed_size_px ? usable_start_px + (usable_size_px - framed_size_px) / 2
                                          : usable_start_px;
}

// Position of the client area along one axis of the usable area, for an outer window of
// outer_size_px of which frame_before_px lie before the client area (placed as place_frame_px
// places it).
[[nodiscard]] constexpr int place_client_px(int usable_start_px, int usable_size_px, int outer_size_px,
                                            int frame_before_px) {
  return place_frame_px(usable_start_px, usable_size_px, outer_size_px) + frame_before_px;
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
