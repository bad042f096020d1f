// The slide set carried inside the program: one JPEG file per slide, slot 0 first.
#pragma once

#include <array>
#include <span>

#include "layout.h"

namespace slides {

// The encoded JPEG bytes of every slide, in slot order. The bytes are static data of the
// program: valid for its whole run, never to be freed. The build fails unless slides/ holds
// exactly layout::kSlideCount slide-*.jpg files.
[[nodiscard]] const std::array<std::span<const unsigned char>, layout::kSlideCount>& jpeg_files();

}  // namespace slides
