/*
 * Decodes every slide once, at construction, into its visible part as 0x00RRGGBB, indexed by slot,
 * so that each capture is then only compared with those pictures. identify() asks for an exact,
 * pixel-for-pixel match of the picture area, which sits kBorderPx in from the client area's
 * top-left corner, and returns the first slot that matches. nearest() takes the slot with the
 * lowest mean per-channel difference instead. unblocked() first brings a scaled capture back to
 * designed pixels.
 */
#include "slide_matcher.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "jpeg_decoder.h"
#include "layout.h"
#include "slides.h"

namespace harness {

// Reads each block's top-left pixel and requires the rest of the block to equal it. For example,
// at scale 2 the designed pixel (3, 1) comes from (6, 2), and (7, 2), (6, 3) and (7, 3) must match
// it. A capture that is too small gives an empty result, as does any block of mixed colours.
std::vector<std::uint32_t> unblocked(const std::vector<std::uint32_t>& pixels, int scale) {
  std::vector<std::uint32_t> designed;
  const int width = scale * layout::kClientWidthPx;
  if (pixels.size() <
      static_cast<std::size_t>(width) * static_cast<std::size_t>(scale * layout::kClientHeightPx))
    return designed;
  for (int y = 0; y < layout::kClientHeightPx; ++y) {
    for (int x = 0; x < layout::kClientWidthPx; ++x) {
      const std::uint32_t pixel = pixels[pixel_index(scale * x, scale * y, width)];
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (pixels[pixel_index(scale * x + dx, scale * y + dy, width)] != pixel) return {};
        }
      }
      designed.push_back(pixel);
    }
  }
  return designed;
}
namespace {

// Rows are counted in slide coordinates and shifted by the border into the client area. The caller
// must already have checked the capture's size.
bool rows_match(const std::vector<std::uint32_t>& client, const std::vector<std::uint32_t>& slide,
                int first_row, int last_row) {
  for (int y = first_row; y < last_row; ++y) {
    const auto on_screen = client.begin() +
                           (static_cast<std::ptrdiff_t>(y + layout::kBorderPx) * layout::kClientWidthPx) +
                           layout::kBorderPx;
    const auto expected = slide.begin() + static_cast<std::ptrdiff_t>(y) * layout::kVisibleWidthPx;
    if (!std::equal(expected, expected + layout::kVisibleWidthPx, on_screen)) return false;
  }
  return true;
}

double mean_difference(const std::vector<std::uint32_t>& client, const std::vector<std::uint32_t>& slide) {
  std::int64_t sum = 0;
  for (int y = 0; y < layout::kVisibleHeightPx; ++y) {
    for (int x = 0; x < layout::kVisibleWidthPx; ++x) {
      sum += channel_difference(
          client[pixel_index(x + layout::kBorderPx, y + layout::kBorderPx, layout::kClientWidthPx)],
          slide[pixel_index(x, y, layout::kVisibleWidthPx)]);
    }
  }
  // Dividing by three per pixel gives the mean per channel: a capture off by 1 in every channel of
  // every pixel sums to 3 per pixel, so the mean is 1.0.
  return static_cast<double>(sum) / (3.0 * layout::kVisibleWidthPx * layout::kVisibleHeightPx);
}

// A capture of the whole client area, not of a window gone or of another size.
bool is_client_capture(const std::vector<std::uint32_t>& pixels) {
  // pixel_index(0, height, width) is height × width, the exact pixel count of a client area.
  return pixels.size() == pixel_index(0, layout::kClientHeightPx, layout::kClientWidthPx);
}

}  // namespace

int channel_difference(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  // The shifts 0, 8 and 16 take blue, green and red, and the top byte is ignored. For example,
  // 0x00102030 against 0x00112233 gives 3 + 2 + 1 = 6.
  for (int shift = 0; shift < 24; shift += 8) {
    sum += std::abs(static_cast<int>((a >> shift) & 0xFFU) - static_cast<int>((b >> shift) & 0xFFU));
  }
  return sum;
}

SlideMatcher::SlideMatcher() {
  decode::JpegDecoder decoder;
  decode::YuvPicture picture;
  for (int slot = 0; slot < layout::kSlideCount; ++slot) {
    decoder.decode_slide(slot, slides::jpeg_files()[static_cast<std::size_t>(slot)], picture);
    slides_.push_back(decode::to_rgb(decoder, picture, layout::kVisibleWidthPx, layout::kVisibleHeightPx));
  }
}

int SlideMatcher::identify(const std::vector<std::uint32_t>& client_pixels) const {
  // A capture of another size cannot be indexed by rows_match, so it is turned away here.
  if (!is_client_capture(client_pixels)) return -1;
  // The middle rows tell the slides apart quickly; the full comparison then confirms one.
  const int middle = layout::kVisibleHeightPx / 2;
  for (int slot = 0; slot < static_cast<int>(slides_.size()); ++slot) {
    const std::vector<std::uint32_t>& slide = slides_[static_cast<std::size_t>(slot)];
    if (rows_match(client_pixels, slide, middle, middle + 1) &&
        rows_match(client_pixels, slide, 0, layout::kVisibleHeightPx)) {
      return slot;
    }
  }
  return -1;
}

SlideMatcher::Nearest SlideMatcher::nearest(const std::vector<std::uint32_t>& client_pixels) const {
  // Starting at infinity, any finite difference wins. With the strict less-than, a tie keeps the
  // lower slot.
  Nearest best{-1, std::numeric_limits<double>::infinity()};
  if (!is_client_capture(client_pixels)) return best;
  for (int slot = 0; slot < static_cast<int>(slides_.size()); ++slot) {
    const double difference = mean_difference(client_pixels, slides_[static_cast<std::size_t>(slot)]);
    if (difference < best.mean_difference) best = {slot, difference};
  }
  return best;
}

}  // namespace harness
