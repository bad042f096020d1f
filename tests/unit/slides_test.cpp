// Every committed slide has the slide format, and the 24 form a loop without a jump.
#include "slides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "jpeg_decoder.h"
#include "jpeg_format.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes slide_bytes(int slot) {
  const auto file = slides::jpeg_files()[static_cast<std::size_t>(slot)];
  return {file.begin(), file.end()};
}

TEST(SlideFormat, EveryCommittedSlideHasIt) {
  for (int slot = 0; slot < layout::kSlideCount; ++slot) {
    SCOPED_TRACE("slide " + std::to_string(slot + 1));
    EXPECT_EQ(jpeg_format::slide_format_problem(slides::jpeg_files()[static_cast<std::size_t>(slot)]), "");
  }
}

// The check itself must see each kind of fault, or the test above proves nothing.
TEST(SlideFormat, CheckRejectsEachKindOfFault) {
  struct Fault {
    const char* name;
    std::function<void(Bytes&)> apply;
  };
  const std::vector<Fault> faults = {
      {"72 dpi", [](Bytes& b) { b[15] = 72; }},
      {"no density units", [](Bytes& b) { b[13] = 0; }},
      {"JFIF 1.02", [](Bytes& b) { b[12] = 2; }},
      {"comment",
       [](Bytes& b) {
         b.insert(b.begin() + 20, {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});
       }},
      {"EXIF",
       [](Bytes& b) {
         b.insert(b.begin() + 20, {0xFF, 0xE1, 0x00, 0x04, 0, 0});
       }},
      {"too small", [](Bytes& b) { b.resize(31000); }},
      {"too large", [](Bytes& b) { b.insert(b.begin() + 20, 2000, 0); }},
      {"no EOI", [](Bytes& b) { b.back() = 0; }},
      {"progressive",
       [](Bytes& b) {
         for (std::size_t i = 2; i + 1 < b.size(); ++i) {
           if (b[i] == 0xFF && b[i + 1] == 0xC0) {
             b[i + 1] = 0xC2;
             return;
           }
         }
       }},
      {"4:4:4",
       [](Bytes& b) {
         for (std::size_t i = 2; i + 1 < b.size(); ++i) {
           if (b[i] == 0xFF && b[i + 1] == 0xC0) {
             b[i + 11] = 0x11;  // first component's sampling factors
             return;
           }
         }
       }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    Bytes bytes = slide_bytes(0);
    fault.apply(bytes);
    EXPECT_NE(jpeg_format::slide_format_problem(bytes), "");
  }
}

// The visible part of the picture area, by its own numbers rather than the layout's.
constexpr int kVisibleColumns = 1014;
constexpr int kVisibleRows = 734;

// Mean absolute difference per channel between two 0x00RRGGBB pictures of the visible part.
double visible_difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    }
  }
  return static_cast<double>(sum) / (static_cast<double>(a.size()) * 3.0);
}

TEST(SlideLoop, LastToFirstStepLooksLikeEveryOtherStep) {
  decode::JpegDecoder decoder;
  decode::YuvPicture picture;
  std::vector<std::vector<std::uint32_t>> images;
  for (int slot = 0; slot < layout::kSlideCount; ++slot) {
    decoder.decode_slide(slot, slides::jpeg_files()[static_cast<std::size_t>(slot)], picture);
    images.push_back(decode::to_rgb(decoder, picture, kVisibleColumns, kVisibleRows));
  }
  std::vector<double> steps;
  for (std::size_t slot = 0; slot + 1 < images.size(); ++slot) {
    steps.push_back(visible_difference(images[slot], images[slot + 1]));
    EXPECT_GT(steps.back(), 0.05) << "slides " << slot + 1 << " and " << slot + 2 << " look the same";
  }
  const double wrap = visible_difference(images.back(), images.front());
  const auto [smallest, largest] = std::minmax_element(steps.begin(), steps.end());
  EXPECT_GE(wrap, *smallest);
  EXPECT_LE(wrap, *largest);
}

}  // namespace
