// Tells which slide a captured viewer window shows, by exact comparison with the slides'
// visible parts, converted as the viewer converts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout.h"

namespace harness {

// The slot `frames` away from `slot` around the loop (frames may be negative).
[[nodiscard]] constexpr int plus(int slot, int frames) {
  return ((slot + frames) % layout::kSlideCount + layout::kSlideCount) % layout::kSlideCount;
}

// Sum of the absolute differences of the red, green and blue levels of two 0x00RRGGBB pixels.
[[nodiscard]] int channel_difference(std::uint32_t a, std::uint32_t b);

// Index of pixel (x, y) in a row-major picture `width` pixels wide.
[[nodiscard]] constexpr std::size_t pixel_index(int x, int y, int width) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) + static_cast<std::size_t>(x);
}

// A capture of the client area at `scale` (each designed pixel scale x scale pixels), brought
// back to the designed client area where every block is one colour; empty where one is not.
[[nodiscard]] std::vector<std::uint32_t> unblocked(const std::vector<std::uint32_t>& pixels, int scale);

class SlideMatcher {
 public:
  // Decodes the slides carried by the program. Throws std::runtime_error if one does not decode.
  SlideMatcher();
  // Slot whose visible part fills the picture area of a client-area capture (0x00RRGGBB,
  // layout::kClientWidthPx wide), pixel for pixel; -1 when none does (nothing drawn yet, or a
  // capture taken mid-update).
  [[nodiscard]] int identify(const std::vector<std::uint32_t>& client_pixels) const;
  // For displays that cannot show a slide exactly (fewer bits a channel): the slot whose visible
  // part is nearest to the capture's picture area, and the mean difference per channel (0..255).
  struct Nearest {
    int slot;
    double mean_difference;
  };
  [[nodiscard]] Nearest nearest(const std::vector<std::uint32_t>& client_pixels) const;
  // The visible part of a slide as 0x00RRGGBB, layout::kVisibleWidthPx wide, row-major.
  [[nodiscard]] const std::vector<std::uint32_t>& visible_slide(int slot) const {
    return slides_.at(static_cast<std::size_t>(slot));
  }

 private:
  std::vector<std::vector<std::uint32_t>> slides_;
};

}  // namespace harness
