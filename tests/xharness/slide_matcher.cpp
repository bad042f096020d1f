#include "slide_matcher.h"

#include <stdexcept>
#include <string>

#include "slides.h"

namespace e2e {
namespace {

constexpr int kBorderPx = 2;
constexpr int kVisibleWidthPx = 1014;
constexpr int kVisibleHeightPx = kClientHeightPx - kBorderPx;

bool rows_match(const std::vector<std::uint32_t>& window, const decode::Image& slide, int first_row,
                int last_row) {
  for (int y = first_row; y < last_row; ++y) {
    const std::uint32_t* on_screen =
        window.data() + (static_cast<std::ptrdiff_t>(y + kBorderPx) * kClientWidthPx) + kBorderPx;
    const std::uint32_t* expected = slide.pixels.data() + static_cast<std::ptrdiff_t>(y) * slide.width_px;
    for (int x = 0; x < kVisibleWidthPx; ++x) {
      if (on_screen[x] != (expected[x] & 0xFFFFFFU)) return false;
    }
  }
  return true;
}

}  // namespace

SlideMatcher::SlideMatcher() : slides_(slides::kSlideCount) {
  decode::JpegDecoder decoder;
  for (int slot = 0; slot < slides::kSlideCount; ++slot) {
    std::string error;
    if (!decoder.decode(slides::jpeg_files()[static_cast<std::size_t>(slot)],
                        slides_[static_cast<std::size_t>(slot)], error)) {
      throw std::runtime_error("cannot decode slide " + std::to_string(slot + 1) + ": " + error);
    }
  }
}

int SlideMatcher::identify(const std::vector<std::uint32_t>& window_pixels) const {
  if (window_pixels.size() != static_cast<std::size_t>(kClientWidthPx) * kClientHeightPx) return -1;
  // The middle rows tell the slides apart quickly; the full comparison then confirms one.
  const int middle = kVisibleHeightPx / 2;
  for (int slot = 0; slot < static_cast<int>(slides_.size()); ++slot) {
    const decode::Image& slide = slides_[static_cast<std::size_t>(slot)];
    if (rows_match(window_pixels, slide, middle, middle + 1) &&
        rows_match(window_pixels, slide, 0, kVisibleHeightPx)) {
      return slot;
    }
  }
  return -1;
}

}  // namespace e2e
