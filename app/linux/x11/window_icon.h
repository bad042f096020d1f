// Gives the window the program's icon on X11, at every size the program carries, for title bars,
// taskbars and window lists.
#pragma once

#include <X11/Xlib.h>

namespace app::x11 {

// Sets _NET_WM_ICON on `window` from the window icons carried in the program. Throws
// std::runtime_error if one of them does not decode (a broken build).
void set_window_icon(Display* display, Window window);

}  // namespace app::x11
