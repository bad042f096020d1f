// Slides decode into 4:2:0 planes and convert into pixels; bytes that do not decode fail with a
// message naming the slide, never a damaged picture.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "jpeg_decoder.h"
#include "slides.h"

namespace {

TEST(DecodeSlide, GoodSlideDecodesToItsPlanes) {
  decode::JpegDecoder decoder;
  decode::YuvPicture picture;
  decoder.decode_slide(0, slides::jpeg_files()[0], picture);
  EXPECT_EQ(picture.width_px(), 1024);
  EXPECT_EQ(picture.height_px(), 768);
  EXPECT_EQ(picture.plane_width_px(0), 1024);
  EXPECT_EQ(picture.plane_width_px(1), 512);
  EXPECT_EQ(picture.plane_height_px(2), 384);
  EXPECT_EQ(picture.plane(1) - picture.plane(0), 1024 * 768);
  EXPECT_EQ(picture.plane(2) - picture.plane(1), 512 * 384);
}

TEST(DecodeSlide, BadBytesFailNamingTheSlide) {
  const auto good = slides::jpeg_files()[5];
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const std::vector<Case> cases = {
      {"truncated in the scan", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
      {"truncated in the headers", {good.begin(), good.begin() + 40}},
      {"garbage", std::vector<unsigned char>(4096, 0x5A)},
      {"empty", {}},
  };
  decode::JpegDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode::YuvPicture picture;
    decoder.decode_slide(4, slides::jpeg_files()[4], picture);  // a good picture first
    try {
      decoder.decode_slide(5, c.bytes, picture);
      ADD_FAILURE() << "decoded without complaint";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("cannot decode slide 6: ", 0), 0U) << error.what();
    }
    EXPECT_EQ(picture.width_px(), 0) << "a failed decode left a picture behind";
  }
  // The decoder is still good for the next slide after a failure.
  decode::YuvPicture picture;
  decoder.decode_slide(6, slides::jpeg_files()[6], picture);
  EXPECT_EQ(picture.width_px(), 1024);
}

// A part of a picture converts exactly as the same part of the whole does, in every byte
// order a screen may want; a size beyond the picture is refused.
TEST(ToPixels, PartsAndLayoutsAgreeWithTheWhole) {
  decode::JpegDecoder decoder;
  decode::YuvPicture picture;
  decoder.decode_slide(2, slides::jpeg_files()[2], picture);
  const std::vector<std::uint32_t> whole = decode::to_rgb(decoder, picture, 1024, 768);
  const std::vector<std::uint32_t> part = decode::to_rgb(decoder, picture, 1014, 734);
  for (int y = 0; y < 734; y += 37) {
    for (int x = 0; x < 1014; ++x) {
      ASSERT_EQ(part[static_cast<std::size_t>(y * 1014 + x)], whole[static_cast<std::size_t>(y * 1024 + x)])
          << "at " << x << ", " << y;
    }
  }

  struct Layout {
    const char* name;
    decode::PixelLayout layout;
  };
  for (const Layout l : {Layout{"RGB", {3, 0, 1, 2}}, Layout{"BGRX", {4, 2, 1, 0}},
                         Layout{"XBGR", {4, 3, 2, 1}}, Layout{"RGBX", {4, 0, 1, 2}}}) {
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(decode::JpegDecoder::writable_layout(l.layout));
    const int bytes = l.layout.bytes_per_pixel;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(100 * 10 * bytes));
    decoder.to_pixels(picture, 100, 10, l.layout, pixels.data(), 100 * bytes);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 100; ++x) {
        const unsigned char* p =
            &pixels[static_cast<std::size_t>(y * 100 + x) * static_cast<std::size_t>(bytes)];
        const std::uint32_t rgb = (std::uint32_t{p[l.layout.red_byte]} << 16) |
                                  (std::uint32_t{p[l.layout.green_byte]} << 8) | p[l.layout.blue_byte];
        ASSERT_EQ(rgb, whole[static_cast<std::size_t>(y * 1024 + x)]) << "at " << x << ", " << y;
      }
    }
  }
  EXPECT_FALSE(decode::JpegDecoder::writable_layout({2, 0, 1, 1}));
  std::vector<unsigned char> pixels(4);
  EXPECT_THROW(decoder.to_pixels(picture, 1025, 1, decode::kXrgb32, pixels.data(), 4100), std::runtime_error);
  EXPECT_THROW(decoder.to_pixels(picture, 1, 1, {2, 0, 1, 1}, pixels.data(), 2), std::runtime_error);
}

}  // namespace
