// Decodes JPEG bytes into 32-bit BGRX pixels (byte order B, G, R, unused), the layout of
// SDL_PIXELFORMAT_RGB888 on little-endian machines, so a texture takes them without conversion.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace decode {

struct Image {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint32_t> pixels;  // row-major, width_px * height_px, no padding
};

// A JPEG decoder holding one TurboJPEG handle for as many decodes as the caller wants.
// Not thread-safe; one per thread.
class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Decodes jpeg into image, reusing image's storage when it is already large enough.
  // Uses the accurate DCT and upsampling. Returns false and fills error_message (one line,
  // from TurboJPEG) when the bytes are not a JPEG it can decode completely; image is then
  // left in an unspecified but valid state.
  [[nodiscard]] bool decode(std::span<const unsigned char> jpeg, Image& image, std::string& error_message);

 private:
  void* handle_;  // tjhandle; kept opaque so that users need no TurboJPEG header
};

// Decodes the slide of `slot` (0-based) from jpeg into image. Throws std::runtime_error
// reading "cannot decode slide N: reason" (N = slot + 1) when the bytes do not decode.
void decode_slide(JpegDecoder& decoder, int slot, std::span<const unsigned char> jpeg, Image& image);

}  // namespace decode
