// The whole-number scale a Linux desktop asks programs to draw at, read the way other X11
// programs read it.
#pragma once

#include <X11/Xlib.h>

namespace app::x11 {

// GDK_SCALE when it is a whole number from 1 up (what a user or GTK desktop sets); otherwise the
// Xft.dpi resource, 96 dots per inch a step, rounded down (192 gives 2, 144 gives 1); 1 when
// neither says. Either argument may be null.
[[nodiscard]] int desktop_scale(const char* gdk_scale, const char* xft_dpi);

// The same, with Xft.dpi from the server's resource database of `display` (never from files).
[[nodiscard]] int desktop_scale(Display* display);

}  // namespace app::x11
