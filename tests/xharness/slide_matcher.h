// Tells which slide a captured viewer window shows, by exact comparison with the decoded slides.
#pragma once

#include <cstdint>
#include <vector>

#include "jpeg_decoder.h"

namespace e2e {

inline constexpr int kClientWidthPx = 1018;
inline constexpr int kClientHeightPx = 736;

class SlideMatcher {
 public:
  // Decodes the 24 slides carried by the program, as the viewer does.
  SlideMatcher();
  // Slot (0..23) whose visible part fills the picture area of a 1018 x 736 capture
  // (0x00RRGGBB), pixel for pixel; -1 when none does (nothing drawn yet, or mid-update).
  [[nodiscard]] int identify(const std::vector<std::uint32_t>& window_pixels) const;
  [[nodiscard]] const decode::Image& slide(int slot) const {
    return slides_.at(static_cast<std::size_t>(slot));
  }

 private:
  std::vector<decode::Image> slides_;
};

}  // namespace e2e
