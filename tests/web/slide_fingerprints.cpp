// slide-fingerprints: what the browser tests know the slides by, decoded as the program decodes
// them, and the window they are shown in: its caption and client size, and for each slide, the
// middle row of its visible part (RGBA, base64) and a 32-bit FNV-1a hash of all its visible RGB
// bytes.
// Writes JSON to stdout. Usage: slide-fingerprints
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "caption.h"
#include "jpeg_decoder.h"
#include "layout.h"
#include "slides.h"

namespace {

std::string base64(const std::vector<unsigned char>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::uint32_t chunk =
        (static_cast<std::uint32_t>(bytes[at]) << 16U) |
        (at + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[at + 1]) << 8U : 0U) |
        (at + 2 < bytes.size() ? bytes[at + 2] : 0U);
    for (std::size_t digit = 0; digit < 4; ++digit) {
      out += at + digit <= bytes.size() ? kDigits[(chunk >> (18U - 6U * digit)) & 63U] : '=';
    }
  }
  return out;
}

// `text` inside a JSON string's quotes.
std::string json_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main() {
  try {
    decode::JpegDecoder decoder;
    decode::YuvPicture picture;
    std::printf(
        "{\"caption\": \"%s\", \"client\": [%d, %d], \"visible\": [%d, %d], \"border\": %d, \"slides\": [\n",
        json_text(layout::kCaption).c_str(), layout::kClientWidthPx, layout::kClientHeightPx,
        layout::kVisibleWidthPx, layout::kVisibleHeightPx, layout::kBorderPx);
    for (int slot = 0; slot < layout::kSlideCount; ++slot) {
      decoder.decode_slide(slot, slides::jpeg_files()[static_cast<std::size_t>(slot)], picture);
      const std::vector<std::uint32_t> rgb =
          decode::to_rgb(decoder, picture, layout::kVisibleWidthPx, layout::kVisibleHeightPx);
      std::uint32_t hash = 2166136261U;
      std::vector<unsigned char> middle_row;
      for (std::size_t i = 0; i < rgb.size(); ++i) {
        const unsigned char channels[3] = {static_cast<unsigned char>(rgb[i] >> 16U),
                                           static_cast<unsigned char>(rgb[i] >> 8U),
                                           static_cast<unsigned char>(rgb[i])};
        for (const unsigned char c : channels) hash = (hash ^ c) * 16777619U;
        if (i / layout::kVisibleWidthPx == layout::kVisibleHeightPx / 2) {
          middle_row.insert(middle_row.end(), {channels[0], channels[1], channels[2], 255});
        }
      }
      std::printf("  {\"middle_row\": \"%s\", \"fnv\": %u}%s\n", base64(middle_row).c_str(), hash,
                  slot + 1 < layout::kSlideCount ? "," : "");
    }
    std::printf("]}\n");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "slide-fingerprints: %s\n", error.what());
    return 1;
  }
}
