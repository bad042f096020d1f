// Decodes JPEG slides once into their 4:2:0 planes, the compact form the viewer keeps them in
// (1.5 bytes a pixel), and converts planes into the pixels a screen takes, with TurboJPEG's
// SIMD code. Every failure is a std::runtime_error whose message is complete.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace decode {

// A decoded 4:2:0 picture: luma at full size, then the blue and red chroma planes at half width
// and half height (rounded up), back to back without padding.
class YuvPicture {
 public:
  [[nodiscard]] int width_px() const { return width_px_; }
  [[nodiscard]] int height_px() const { return height_px_; }
  // Plane 0 (luma), 1 (blue chroma) or 2 (red chroma); rows are plane_width_px(i) bytes apart.
  [[nodiscard]] const unsigned char* plane(int index) const;
  [[nodiscard]] int plane_width_px(int index) const;
  [[nodiscard]] int plane_height_px(int index) const;

 private:
  friend class JpegDecoder;
  [[nodiscard]] std::size_t plane_offset(int index) const;

  int width_px_ = 0;
  int height_px_ = 0;
  std::unique_ptr<unsigned char[]> bytes_;
};

// Where the colour channels of one pixel sit in memory, in bytes from the pixel's first byte.
struct PixelLayout {
  int bytes_per_pixel;
  int red_byte;
  int green_byte;
  int blue_byte;
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// Four bytes a pixel that read as the 32-bit value 0x??RRGGBB on this machine.
inline constexpr PixelLayout kXrgb32 =
    std::endian::native == std::endian::little ? PixelLayout{4, 2, 1, 0} : PixelLayout{4, 1, 2, 3};

// One TurboJPEG handle, for as many decodes and conversions as the caller wants. Not thread-safe.
class JpegDecoder {
 public:
  // Throws std::runtime_error when TurboJPEG cannot make a decoder.
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Decodes jpeg, the bytes of the slide in `slot` (0-based), into picture, reusing its storage
  // when the size is unchanged. Throws std::runtime_error reading "cannot decode slide N: why"
  // (N = slot + 1) unless the bytes are a complete 4:2:0 colour JPEG; picture is then empty.
  void decode_slide(int slot, std::span<const unsigned char> jpeg, YuvPicture& picture);

  // Writes the top-left width_px x height_px of picture to `pixels` in `layout`, rows
  // pitch_bytes apart. Chroma is repeated over each 2 x 2 block. Throws std::runtime_error when
  // the layout is not one writable_layout() accepts or the size exceeds the picture.
  void to_pixels(const YuvPicture& picture, int width_px, int height_px, PixelLayout layout,
                 unsigned char* pixels, int pitch_bytes);

  // Whether to_pixels() writes this layout: 3 or 4 bytes a pixel, 8 bits a channel.
  [[nodiscard]] static bool writable_layout(PixelLayout layout);

 private:
  void* handle_;  // tjhandle; kept opaque so that users need no TurboJPEG header
};

// The top-left width_px x height_px of a picture as 0x00RRGGBB values, row-major: what a 24-bit
// screen shows of it. For checks and benchmarks; throws as to_pixels() does.
[[nodiscard]] std::vector<std::uint32_t> to_rgb(JpegDecoder& decoder, const YuvPicture& picture, int width_px,
                                                int height_px);

}  // namespace decode
