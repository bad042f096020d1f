#include "jpeg_decoder.h"

#include <turbojpeg.h>

#include <limits>
#include <stdexcept>

namespace decode {

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
  if (handle_ != nullptr) tjDestroy(handle_);
}

bool JpegDecoder::decode(std::span<const unsigned char> jpeg, Image& image, std::string& error_message) {
  if (handle_ == nullptr) {
    error_message = "cannot create a JPEG decoder";
    return false;
  }
  if (jpeg.empty() || jpeg.size() > std::numeric_limits<unsigned long>::max()) {
    error_message = "no JPEG data";
    return false;
  }
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  const auto size = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(handle_, jpeg.data(), size, &width, &height, &subsampling, &colorspace) != 0) {
    error_message = tjGetErrorStr2(handle_);
    return false;
  }
  image.width_px = width;
  image.height_px = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // A truncated or corrupt stream only raises a warning in TurboJPEG and yields a partly grey
  // picture; TJFLAG_STOPONWARNING turns that into a failure instead of a damaged slide.
  if (tjDecompress2(handle_, jpeg.data(), size, reinterpret_cast<unsigned char*>(image.pixels.data()), width,
                    width * 4, height, TJPF_BGRX, TJFLAG_STOPONWARNING) != 0) {
    error_message = tjGetErrorStr2(handle_);
    return false;
  }
  return true;
}

void decode_slide(JpegDecoder& decoder, int slot, std::span<const unsigned char> jpeg, Image& image) {
  std::string error;
  if (!decoder.decode(jpeg, image, error)) {
    throw std::runtime_error("cannot decode slide " + std::to_string(slot + 1) + ": " + error);
  }
}

}  // namespace decode
