// The monitors of an X screen as the server reports them: one screen may be made of several
// monitors (side by side, of different sizes), which SDL 2.26 takes for one display.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "placement.h"

namespace app::x11 {

// The monitor of the screen of `window` that a new window goes on (monitor_for_new_window: the
// one holding the pointer, else the primary), from RandR 1.5's monitors, or Xinerama's screens
// where the server has only those. nullopt where it reports neither (one monitor, the screen).
[[nodiscard]] std::optional<Area> pointer_monitor(Display* display, Window window);

}  // namespace app::x11
