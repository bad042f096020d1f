// Reads the marker structure of a JPEG file and says what, if anything, keeps it from being a
// slide: JFIF 1.01 at 96 dpi, baseline, 8-bit 4:2:0 colour, 1024 x 768, no other segments,
// and a file size in layout's band.
#pragma once

#include <span>
#include <string>

namespace jpeg_format {

// Empty when the file has the slide format; otherwise the first problem found, in words.
[[nodiscard]] std::string slide_format_problem(std::span<const unsigned char> file);

}  // namespace jpeg_format
