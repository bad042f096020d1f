// The slide set carried inside the program: 24 JPEG files, slot 0 first.
#pragma once

#include <array>
#include <span>

namespace slides {

inline constexpr int kSlideCount = 24;
inline constexpr int kSlideWidthPx = 1024;
inline constexpr int kSlideHeightPx = 768;

// The encoded JPEG bytes of every slide, in slot order. The bytes are static data of the
// program: valid for its whole run, never to be freed.
[[nodiscard]] const std::array<std::span<const unsigned char>, kSlideCount>& jpeg_files();

}  // namespace slides
