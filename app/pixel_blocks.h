// Integer scaling of a picture by repeating each pixel over a square block: sharp, never
// smoothed, as a desktop at twice the density wants a picture drawn for one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace app {
namespace detail {

// One row of blocks: each of the row's pixels repeated `scale` times across, clipped to
// width_px. kBytes is a constant so that each copy is one move.
template <int kBytes>
void repeat_across(const unsigned char* from, int scale, unsigned char* to, int width_px) {
  int x = 0;
  for (; x + scale <= width_px; x += scale, from += kBytes) {
    for (int copy = 0; copy < scale; ++copy, to += kBytes) std::memcpy(to, from, kBytes);
  }
  for (; x < width_px; ++x, to += kBytes) std::memcpy(to, from, kBytes);
}

#if defined(__SSE2__)
// Both rows of a block at once, with stores that bypass the cache: the window's pixels are many
// megabytes, written once and read by the display server, not by us. `to` and `below` must be
// 16-byte aligned.
inline void repeat_two_rows_streaming(const std::uint32_t* from, std::uint32_t* to, std::uint32_t* below,
                                      int width_px) {
  int x = 0;
  for (; x + 8 <= width_px; x += 8, from += 4, to += 8, below += 8) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i low = _mm_unpacklo_epi32(four, four);
    const __m128i high = _mm_unpackhi_epi32(four, four);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), low);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 4), high);
    _mm_stream_si128(reinterpret_cast<__m128i*>(below), low);
    _mm_stream_si128(reinterpret_cast<__m128i*>(below + 4), high);
  }
  for (int rest = 0; x + rest < width_px; ++rest) to[rest] = below[rest] = from[rest / 2];
}
#endif

// The common case, twice the density with 4-byte pixels, written so that the compiler turns it
// into vector shuffles and moves.
inline void repeat_across_twice(const std::uint32_t* __restrict from, std::uint32_t* __restrict to,
                                int width_px) {
  const std::ptrdiff_t pairs = width_px / 2;
  for (std::ptrdiff_t i = 0; i < pairs; ++i) {
    to[2 * i] = from[i];
    to[(2 * i) + 1] = from[i];
  }
  if (width_px % 2 != 0) to[width_px - 1] = from[pairs];
}

}  // namespace detail

// Writes the top-left dst_width_px x dst_height_px of `src` scaled by `scale` (each pixel
// becomes a scale x scale block) to `dst`. Pixels are 3 or 4 bytes (bytes_per_pixel; 4-byte
// pixels at 4-byte boundaries in both pictures); rows are src_pitch_bytes and dst_pitch_bytes
// apart. src must hold ceil(dst_width_px / scale) x ceil(dst_height_px / scale) pixels.
// Allocates nothing.
inline void repeat_into_blocks(const unsigned char* src, int src_pitch_bytes, int bytes_per_pixel, int scale,
                               unsigned char* dst, int dst_pitch_bytes, int dst_width_px, int dst_height_px) {
  const auto row_bytes = static_cast<std::size_t>(dst_width_px) * static_cast<std::size_t>(bytes_per_pixel);
#if defined(__SSE2__)
  if (bytes_per_pixel == 4 && scale == 2 && dst_height_px % 2 == 0 &&
      reinterpret_cast<std::uintptr_t>(dst) % 16 == 0 && dst_pitch_bytes % 16 == 0) {
    for (int y = 0; y < dst_height_px; y += 2) {
      unsigned char* row = dst + static_cast<std::ptrdiff_t>(y) * dst_pitch_bytes;
      detail::repeat_two_rows_streaming(
          reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y / 2) * src_pitch_bytes),
          reinterpret_cast<std::uint32_t*>(row), reinterpret_cast<std::uint32_t*>(row + dst_pitch_bytes),
          dst_width_px);
    }
    _mm_sfence();
    return;
  }
#endif
  for (int y = 0; y < dst_height_px; y += scale) {
    const unsigned char* from = src + static_cast<std::ptrdiff_t>(y / scale) * src_pitch_bytes;
    unsigned char* row = dst + static_cast<std::ptrdiff_t>(y) * dst_pitch_bytes;
    if (bytes_per_pixel == 4 && scale == 2) {
      // Both pictures hold 4-byte pixels at 4-byte boundaries: an SDL surface, a converted slide.
      detail::repeat_across_twice(reinterpret_cast<const std::uint32_t*>(from),
                                  reinterpret_cast<std::uint32_t*>(row), dst_width_px);
    } else if (bytes_per_pixel == 4) {
      detail::repeat_across<4>(from, scale, row, dst_width_px);
    } else {
      detail::repeat_across<3>(from, scale, row, dst_width_px);
    }
    // The other rows of the block are the same as this one.
    for (int copy = 1; copy < scale && y + copy < dst_height_px; ++copy) {
      std::memcpy(row + static_cast<std::ptrdiff_t>(copy) * dst_pitch_bytes, row, row_bytes);
    }
  }
}

}  // namespace app
