// Reads the screen number out of an X display name ("host:display.screen").
#pragma once

#include <string_view>

namespace app::x11 {

// The screen that display_name names after its display number: 0 when it names none, -1 when
// what follows the dot is not a screen number (Xlib takes "-1" or "x" there and misbehaves).
[[nodiscard]] constexpr int screen_of(std::string_view display_name) {
  const std::size_t colon = display_name.rfind(':');
  if (colon == std::string_view::npos) return 0;
  const std::size_t dot = display_name.find('.', colon);
  if (dot == std::string_view::npos) return 0;
  const std::string_view digits = display_name.substr(dot + 1);
  if (digits.empty() || digits.size() > 4) return -1;
  int screen = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    screen = screen * 10 + (c - '0');
  }
  return screen;
}

}  // namespace app::x11
