// Which copy of the program this is on an X display, told by X selections that each copy holds
// for its lifetime: the server frees a copy's selection when its window or connection goes.
#pragma once

#include <X11/Xlib.h>

namespace app::x11 {

// Claims the first free copy number below `most_copies` on the display for `window` (held until
// the window is destroyed) and returns it: 0 where no other copy runs. Where all are taken,
// returns most_copies without claiming one. A few round trips.
[[nodiscard]] int claim_copy_number(Display* display, Window window, int most_copies);

}  // namespace app::x11
