// Repeating each pixel over a block, against the plain definition: every destination pixel is
// the source pixel at its coordinates divided by the scale.
#include "pixel_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

TEST(PixelBlocks, EachPixelBecomesABlock) {
  struct Case {
    int bytes_per_pixel;
    int scale;
    int width_px;  // of the destination: the block grid may cut it anywhere
    int height_px;
    int dst_offset_bytes;  // 0 keeps 16-byte alignment (the fast path where there is one)
  };
  const Case cases[] = {
      {4, 1, 37, 5, 0},  {4, 2, 64, 8, 0}, {4, 2, 2028, 6, 0}, {4, 2, 37, 7, 0}, {4, 2, 40, 6, 4},
      {4, 3, 31, 10, 0}, {3, 2, 30, 6, 0}, {3, 2, 31, 5, 0},   {3, 4, 21, 9, 0}, {4, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bytes " + std::to_string(c.bytes_per_pixel) + ", scale " + std::to_string(c.scale) + ", " +
                 std::to_string(c.width_px) + " x " + std::to_string(c.height_px) + ", offset " +
                 std::to_string(c.dst_offset_bytes));
    const int src_width = (c.width_px + c.scale - 1) / c.scale;
    const int src_height = (c.height_px + c.scale - 1) / c.scale;
    const int src_pitch = src_width * c.bytes_per_pixel + 4;  // rows need not be packed
    std::vector<unsigned char> src(static_cast<std::size_t>(src_pitch) * src_height);
    std::iota(src.begin(), src.end(), static_cast<unsigned char>(1));
    const int dst_pitch = (c.width_px * c.bytes_per_pixel + 15) / 16 * 16 + 16;
    std::vector<std::uint64_t> storage(static_cast<std::size_t>(dst_pitch) * c.height_px / 8 + 4);
    auto* dst = reinterpret_cast<unsigned char*>(storage.data()) + c.dst_offset_bytes;
    app::repeat_into_blocks(src.data(), src_pitch, c.bytes_per_pixel, c.scale, dst, dst_pitch, c.width_px,
                            c.height_px);
    int wrong = 0;
    for (int y = 0; y < c.height_px; ++y) {
      for (int x = 0; x < c.width_px; ++x) {
        for (int byte = 0; byte < c.bytes_per_pixel; ++byte) {
          const int from = ((y / c.scale) * src_pitch) + ((x / c.scale) * c.bytes_per_pixel) + byte;
          const int to = (y * dst_pitch) + (x * c.bytes_per_pixel) + byte;
          if (dst[to] != src[static_cast<std::size_t>(from)]) ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
