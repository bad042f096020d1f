// The window's caption: a title naming the model, 16 blanks, and the usage line. Stated here once
// for the program, its end-to-end tests and, through cmake/web_page.cmake and the tests' slide
// fingerprints, the page and its tests.
#pragma once

#include <string_view>

namespace layout {

inline constexpr std::string_view kCaption =
    "Kidney Cam and Roller Yoke"
    "                "
    "Use: SpaceBar + - / * mouse , .      ESC to Quit";

}  // namespace layout
