// The two ways the program talks with the window manager and the desktop on X11 beyond SDL: the
// properties they set on windows, read, and client messages sent to the root window, where they
// listen.
#pragma once

#include <X11/Xlib.h>

#include <string_view>
#include <vector>

namespace app::x11 {

// The 32-bit items (as longs, as Xlib hands them) of the property `name` of `window`, where it is
// of `type` and format 32, at most `most_items` of them; empty where it is absent, of another
// type, or the window is gone.
[[nodiscard]] std::vector<long> read_property(Display* display, Window window, const char* name, Atom type,
                                              long most_items);

// Sends the client message `type` about `window` to `root`, for whoever listens there with `mask`
// (a window manager: SubstructureRedirectMask | SubstructureNotifyMask; a desktop's launch
// feedback: PropertyChangeMask). It carries `bytes` (format 8, at most 20 of them) or, where
// they are empty, nothing (format 32).
void send_to_root(Display* display, Window root, Window window, Atom type, long mask,
                  std::string_view bytes = {});

}  // namespace app::x11
