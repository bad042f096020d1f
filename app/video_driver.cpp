/*
 * Checks each comma-separated name in SDL_VIDEODRIVER's value against SDL's drivers, ignoring
 * case.
 */
#include "video_driver.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // (No std::ranges algorithms: the browser build's C++ library lacks them.)
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast to unsigned char keeps tolower's argument in range for bytes from 0x80 up.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool names_a_video_driver(std::string_view asked, std::span<const std::string_view> drivers) {
  while (!asked.empty()) {
    const std::size_t comma = asked.find(',');
    const std::string_view name = asked.substr(0, comma);
    if (std::any_of(drivers.begin(), drivers.end(),
                    [&](std::string_view driver) { return same_ignoring_case(name, driver); }))
      return true;
    // For example "x11,wayland" with drivers {wayland}: "x11" fails, the prefix up to the comma is
    // dropped, and "wayland" matches; an empty value returns false.
    if (comma == std::string_view::npos) break;
    asked.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace app
