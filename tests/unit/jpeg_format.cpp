#include "jpeg_format.h"

#include <cstdint>
#include <string_view>

#include "layout.h"

namespace jpeg_format {
namespace {

constexpr unsigned char kSoi = 0xD8;
constexpr unsigned char kEoi = 0xD9;
constexpr unsigned char kSos = 0xDA;
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kSof0 = 0xC0;

unsigned be16(std::span<const unsigned char> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

std::string check_app0(std::span<const unsigned char> p) {
  if (p.size() != 14 ||
      std::string_view(reinterpret_cast<const char*>(p.data()), 5) != std::string_view("JFIF\0", 5)) {
    return "APP0 is not a plain JFIF header";
  }
  if (p[5] != 1 || p[6] != 1) return "JFIF version is not 1.01";
  if (p[7] != 1 || be16(p, 8) != 96 || be16(p, 10) != 96) return "density is not 96 x 96 dots per inch";
  if (p[12] != 0 || p[13] != 0) return "JFIF header carries a thumbnail";
  return {};
}

std::string check_sof0(std::span<const unsigned char> p) {
  if (p.size() != 15 || p[0] != 8) return "frame is not 8-bit with 3 components";
  if (be16(p, 1) != layout::kSlideHeightPx || be16(p, 3) != layout::kSlideWidthPx) {
    return "frame is not " + std::to_string(layout::kSlideWidthPx) + " x " +
           std::to_string(layout::kSlideHeightPx);
  }
  if (p[5] != 3) return "frame does not have 3 components";
  if (p[7] != 0x22 || p[10] != 0x11 || p[13] != 0x11) return "sampling is not 2x2, 1x1, 1x1";
  return {};
}

}  // namespace

std::string slide_format_problem(std::span<const unsigned char> file) {
  if (file.size() < layout::kSlideMinBytes || file.size() > layout::kSlideMaxBytes) {
    return "size " + std::to_string(file.size()) + " bytes is outside " +
           std::to_string(layout::kSlideMinBytes) + " to " + std::to_string(layout::kSlideMaxBytes);
  }
  if (file[0] != 0xFF || file[1] != kSoi) return "no start-of-image marker";
  std::size_t at = 2;
  bool seen_app0 = false;
  bool seen_sof0 = false;
  while (true) {
    if (at + 4 > file.size() || file[at] != 0xFF) return "marker expected at byte " + std::to_string(at);
    const unsigned char marker = file[at + 1];
    const std::size_t length = be16(file, at + 2);
    if (length < 2 || at + 2 + length > file.size()) return "segment runs past the end";
    const auto payload = file.subspan(at + 4, length - 2);
    if (marker == kApp0) {
      if (seen_app0 || at != 2) return "APP0 is not the first and only application segment";
      seen_app0 = true;
      if (auto problem = check_app0(payload); !problem.empty()) return problem;
    } else if (marker >= 0xE1 && marker <= 0xEF) {
      return "carries an application segment APP" + std::to_string(marker - 0xE0);
    } else if (marker == 0xFE) {
      return "carries a comment";
    } else if (marker == kSof0) {
      seen_sof0 = true;
      if (auto problem = check_sof0(payload); !problem.empty()) return problem;
    } else if ((marker & 0xF0) == 0xC0 && marker != 0xC4 && marker != 0xCC) {
      return "frame is not baseline (SOF" + std::to_string(marker - 0xC0) + ")";
    } else if (marker == kSos) {
      if (!seen_app0) return "no JFIF header";
      if (!seen_sof0) return "no baseline frame header";
      // Entropy-coded data up to the end-of-image marker, which must close the file.
      if (file[file.size() - 2] != 0xFF || file[file.size() - 1] != kEoi) return "file does not end with EOI";
      return {};
    }
    at += 2 + length;
  }
}

}  // namespace jpeg_format
