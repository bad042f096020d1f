#include "desktop_scale.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "placement.h"

namespace app::x11 {
namespace {

// The whole number `text` holds, if all of it is one.
std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> gdk_scale(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text(value);
  // What atol() skips and accepts before the digits.
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t\n\v\f\r")));
  if (text.starts_with('+')) text.remove_prefix(1);
  long long scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // Out of range is far beyond any scale: a typing error, as is anything above kLargestScale.
  if (error != std::errc() || scale < 1 || scale > kLargestScale) return std::nullopt;
  return static_cast<int>(scale);
}

int desktop_scale(const char* gdk_scale_value, const char* xft_dpi) {
  if (const std::optional<int> scale = gdk_scale(gdk_scale_value)) return *scale;
  if (xft_dpi != nullptr) {
    // Xft.dpi may carry a fraction ("96.0", "144.5"): only its whole part counts.
    std::string_view dpi(xft_dpi);
    dpi = dpi.substr(0, dpi.find('.'));
    if (const std::optional<int> dots = whole_number(dpi)) return scale_for_dots_per_inch(*dots);
  }
  return 1;
}

int desktop_scale(Display* display) {
  const char* resources = XResourceManagerString(display);
  XrmDatabase database = resources != nullptr ? XrmGetStringDatabase(resources) : nullptr;
  const char* xft_dpi = nullptr;
  XrmValue value{};
  char* type = nullptr;
  if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True &&
      value.addr != nullptr) {
    xft_dpi = value.addr;
  }
  const int scale = desktop_scale(std::getenv("GDK_SCALE"), xft_dpi);
  if (database != nullptr) XrmDestroyDatabase(database);
  return scale;
}

}  // namespace app::x11
