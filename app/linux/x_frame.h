// The window manager's frame around a window on X11 (the EWMH hints): its size before the window
// is first shown, and where the frame goes.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "desktop.h"

namespace app::x11 {

// Asks the window manager, where one runs and lists the request as supported, for the frame it
// will put around `window` (not mapped yet: _NET_REQUEST_FRAME_EXTENTS), and waits up to a
// quarter of a second for its answer (_NET_FRAME_EXTENTS). nullopt without a window manager or
// an answer.
[[nodiscard]] std::optional<desktop::FrameExtents> request_frame_extents(Display* display, Window window);

// Asks that `window` (not mapped yet) appear with its frame's top-left corner at (x_px, y_px) of
// the root window: with the default (north-west) gravity the window manager puts the frame's
// corner where the window's position says (ICCCM 4.1.2.3), both the window's own and the
// position in its size hints.
void move_frame(Display* display, Window window, int x_px, int y_px);

}  // namespace app::x11
