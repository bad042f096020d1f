// The window manager's frame around a window on X11: whether a window manager runs, the frame's
// size before the window is first shown (the EWMH request), where the frame goes, and where it
// really went once the window is up.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

#include "placement.h"

namespace app::x11 {

// Whether a window manager runs on the screen of `window`: some client redirects the root's
// children's map and configure requests to itself (SubstructureRedirect), as only a window
// manager may. One round trip.
[[nodiscard]] bool window_manager_runs(Display* display, Window window);

// The longest wait for a window manager's answer to the frame extents request.
inline constexpr std::chrono::milliseconds kLongestFrameAnswer{100};

// Asks the window manager, where one runs and lists the request as supported, for the frame it
// will put around `window` (not mapped yet: _NET_REQUEST_FRAME_EXTENTS), and waits for its answer
// (_NET_FRAME_EXTENTS) on the connection, without polling, for at most kLongestFrameAnswer.
// nullopt without a window manager that lists the request, without an answer in that time, or
// with extents that cannot be a frame on the window's screen (checked_frame_extents).
[[nodiscard]] std::optional<FrameExtents> request_frame_extents(Display* display, Window window);

// Asks that `window` (not mapped yet) appear with its frame's outer top-left corner at (x_px,
// y_px) of the root window: with the default (north-west) gravity the window manager puts the
// frame's corner where the window's position says (ICCCM 4.1.2.3), both the window's own and the
// position in its size hints.
void move_frame(Display* display, Window window, int x_px, int y_px);

// Where the frame around `window` (mapped) is on the root window: the top-level window that holds
// it (a reparenting window manager's frame) with its border, or the window itself with its border
// and the extents a window manager that does not reparent announces. nullopt if it is gone.
[[nodiscard]] std::optional<Area> frame_area(Display* display, Window window);

// Keeps a newly mapped window's frame where a placement allows. A window manager may move the
// frame on its own just after mapping it (i3 centres the client area of a window it floats, its
// caption bar then partly off screen), so the frame is watched for a few seconds; where it is
// not allowed, it is moved, at most twice. Window managers differ in how they read a move of a
// mapped window (the frame's corner at the point, or the client's, or either less a border), so a
// move asks for the frame's corner, and if the frame then lands elsewhere, asks again once, by
// the difference the first request showed. Works on the calls of follow(), one each event pump,
// and never waits.
class FrameKeeper {
 public:
  // Keeps nothing.
  FrameKeeper() = default;
  // Starts watching the frame of `window` (just mapped), and looks at it at once.
  FrameKeeper(Display* display, Window window, const FramePlacement& placement);

  // Looks at the frame again, while the watch lasts: starts a move where it is not allowed,
  // follows one under way.
  void follow();

 private:
  void move_client_to(Point requested);

  Display* display_ = nullptr;
  Window window_ = None;
  FramePlacement placement_{};
  std::chrono::steady_clock::time_point watch_until_{};
  int moves_left_ = 0;
  bool moving_ = false;  // a move asked for, not yet seen done
  Point target_{};       // where the frame's corner must go
  Point requested_{};    // what the last request asked for
  Point before_{};       // the frame's corner before it
  std::chrono::steady_clock::time_point move_given_up_at_{};
};

}  // namespace app::x11
