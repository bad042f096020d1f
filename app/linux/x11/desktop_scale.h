// The whole-number scale a Linux desktop asks programs to draw at, read the way other X11
// programs read it.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace app::x11 {

// The scale a GDK_SCALE value sets, read as GTK 3 reads it: the integer at its start, after any
// blanks ("2 ", "2.5" and "2abc" give 2). nullopt, as if it were not set, where it holds no
// integer, or one below 1, or one beyond kLargestScale (a typing error, not a screen). `value`
// may be null (not set).
[[nodiscard]] std::optional<int> gdk_scale(const char* value);

// GDK_SCALE where it sets a scale (gdk_scale); otherwise the Xft.dpi resource, 96 dots per inch
// a step, rounded down (192 gives 2, 144 gives 1); 1 when neither says. Either argument may be
// null.
[[nodiscard]] int desktop_scale(const char* gdk_scale_value, const char* xft_dpi);

// The same, with Xft.dpi from the server's resource database of `display` (never from files).
[[nodiscard]] int desktop_scale(Display* display);

}  // namespace app::x11
