#include "jpeg_decoder.h"

#include <turbojpeg.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace decode {
namespace {

constexpr int kPlaneCount = 3;

std::runtime_error slide_error(int slot, const std::string& why) {
  return std::runtime_error("cannot decode slide " + std::to_string(slot + 1) + ": " + why);
}

// The TurboJPEG pixel format that puts the channels where `layout` says, if there is one.
int tj_pixel_format(PixelLayout layout) {
  constexpr std::array kCandidates = {TJPF_RGB,  TJPF_BGR,  TJPF_RGBX, TJPF_BGRX, TJPF_XBGR,
                                      TJPF_XRGB, TJPF_RGBA, TJPF_BGRA, TJPF_ABGR, TJPF_ARGB};
  for (const TJPF format : kCandidates) {
    if (tjPixelSize[format] == layout.bytes_per_pixel && tjRedOffset[format] == layout.red_byte &&
        tjGreenOffset[format] == layout.green_byte && tjBlueOffset[format] == layout.blue_byte) {
      return format;
    }
  }
  return -1;
}

}  // namespace

std::size_t YuvPicture::plane_offset(int index) const {
  std::size_t offset = 0;
  for (int i = 0; i < index; ++i) {
    offset += static_cast<std::size_t>(plane_width_px(i)) * static_cast<std::size_t>(plane_height_px(i));
  }
  return offset;
}

const unsigned char* YuvPicture::plane(int index) const { return bytes_.get() + plane_offset(index); }

int YuvPicture::plane_width_px(int index) const { return tjPlaneWidth(index, width_px_, TJSAMP_420); }

int YuvPicture::plane_height_px(int index) const { return tjPlaneHeight(index, height_px_, TJSAMP_420); }

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {
  if (handle_ == nullptr) throw std::runtime_error("cannot create a JPEG decoder");
}

JpegDecoder::~JpegDecoder() { tjDestroy(handle_); }

void JpegDecoder::decode_slide(int slot, std::span<const unsigned char> jpeg, YuvPicture& picture) {
  if (jpeg.empty() || jpeg.size() > std::numeric_limits<unsigned long>::max()) {
    picture = YuvPicture{};
    throw slide_error(slot, "no JPEG data");
  }
  const auto size = static_cast<unsigned long>(jpeg.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle_, jpeg.data(), size, &width, &height, &subsampling, &colorspace) != 0) {
    picture = YuvPicture{};
    throw slide_error(slot, tjGetErrorStr2(handle_));
  }
  if (subsampling != TJSAMP_420 || colorspace != TJCS_YCbCr) {
    picture = YuvPicture{};
    throw slide_error(slot, "not a 4:2:0 colour JPEG");
  }
  if (picture.width_px_ != width || picture.height_px_ != height) {
    picture.width_px_ = width;
    picture.height_px_ = height;
    // Left uninitialised: the decode writes every byte (the C++ library of the browser build has
    // no make_unique_for_overwrite).
    picture.bytes_.reset(new unsigned char[tjBufSizeYUV2(width, 1, height, TJSAMP_420)]);
  }
  std::array<unsigned char*, kPlaneCount> planes{};
  for (int i = 0; i < kPlaneCount; ++i) {
    planes[static_cast<std::size_t>(i)] = picture.bytes_.get() + picture.plane_offset(i);
  }
  // A truncated or corrupt stream only raises a warning in TurboJPEG and yields a partly grey
  // picture; TJFLAG_STOPONWARNING turns that into a failure instead of a damaged slide.
  if (tjDecompressToYUVPlanes(handle_, jpeg.data(), size, planes.data(), width, nullptr, height,
                              TJFLAG_STOPONWARNING) != 0) {
    const std::string why = tjGetErrorStr2(handle_);
    picture = YuvPicture{};
    throw slide_error(slot, why);
  }
}

void JpegDecoder::to_pixels(const YuvPicture& picture, int width_px, int height_px, PixelLayout layout,
                            unsigned char* pixels, int pitch_bytes) {
  const int format = tj_pixel_format(layout);
  if (format < 0) throw std::runtime_error("no conversion to this pixel layout");
  if (width_px <= 0 || height_px <= 0 || width_px > picture.width_px() || height_px > picture.height_px()) {
    throw std::runtime_error("the picture is smaller than the area to fill");
  }
  const std::array<const unsigned char*, kPlaneCount> planes{picture.plane(0), picture.plane(1),
                                                             picture.plane(2)};
  // The full picture's strides, so that a part of it converts exactly as the whole would.
  const std::array<int, kPlaneCount> strides{picture.plane_width_px(0), picture.plane_width_px(1),
                                             picture.plane_width_px(2)};
  if (tjDecodeYUVPlanes(handle_, const_cast<const unsigned char**>(planes.data()), strides.data(), TJSAMP_420,
                        pixels, width_px, pitch_bytes, height_px, format, 0) != 0) {
    throw std::runtime_error(std::string("cannot convert a slide into pixels: ") + tjGetErrorStr2(handle_));
  }
}

bool JpegDecoder::writable_layout(PixelLayout layout) { return tj_pixel_format(layout) >= 0; }

std::vector<std::uint32_t> to_rgb(JpegDecoder& decoder, const YuvPicture& picture, int width_px,
                                  int height_px) {
  std::vector<std::uint32_t> values(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px));
  decoder.to_pixels(picture, width_px, height_px, kXrgb32, reinterpret_cast<unsigned char*>(values.data()),
                    width_px * 4);
  for (std::uint32_t& value : values) value &= 0xFFFFFFU;  // the fourth byte is TurboJPEG's to fill
  return values;
}

}  // namespace decode
