// A slide whose bytes do not decode fails with a message naming the slide, never a damaged
// picture.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "jpeg_decoder.h"
#include "slides.h"

namespace {

TEST(DecodeSlide, GoodSlideDecodesToItsSize) {
  decode::JpegDecoder decoder;
  decode::Image image;
  decode::decode_slide(decoder, 0, slides::jpeg_files()[0], image);
  EXPECT_EQ(image.width_px, 1024);
  EXPECT_EQ(image.height_px, 768);
  EXPECT_EQ(image.pixels.size(), 1024U * 768U);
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
  decode::Image image;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decode::decode_slide(decoder, 5, c.bytes, image);
      ADD_FAILURE() << "decoded without complaint";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("cannot decode slide 6: ", 0), 0U) << error.what();
    }
  }
  // The decoder is still good for the next slide after a failure.
  decode::decode_slide(decoder, 6, slides::jpeg_files()[6], image);
  EXPECT_EQ(image.width_px, 1024);
}

}  // namespace
