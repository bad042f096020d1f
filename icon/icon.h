// The window icon carried inside the program: the application icon's artwork at the sizes a
// window's title bar, taskbar and window lists ask for, as BMP files (which SDL reads).
#pragma once

#include <array>
#include <span>

namespace icon {

inline constexpr int kWindowIconCount = 2;  // 32 and 64 pixels square

// The BMP bytes of each window icon, smallest first: static data of the program, valid for its
// whole run. The build fails unless icon/ holds kWindowIconCount window-icon-*.bmp files.
[[nodiscard]] const std::array<std::span<const unsigned char>, kWindowIconCount>& bmp_files();

}  // namespace icon
