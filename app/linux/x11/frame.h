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

// Keeps a newly mapped window's frame where a placement allows, until it has been seen there: a
// window manager may put it elsewhere (twm takes the asked-for corner for the client area's, so
// that the frame's bottom lies off screen), or move it on its own just after mapping it. Once the
// frame has been seen wholly where it may be, the keeper is done, and any later move (the user's,
// a pager's, a window rule's) stays. A move counts as done only once the frame is seen to have
// moved: a busy window manager's stale position is never taken for its answer. Window managers
// differ in how they read a move of a mapped window (the frame's corner at the point, or the
// client's, or either less a border), so the first move asks for the frame's corner, and where
// the frame lands elsewhere, the second asks again by the difference the first showed; there is no
// third, so a window manager that keeps windows where it wants them is not fought. Works on the
// calls of follow(), one each event pump, and never waits.
class FrameKeeper {
 public:
  // Keeps nothing.
  FrameKeeper() = default;
  // Starts watching the frame of `window` (just mapped), and looks at it at once.
  FrameKeeper(Display* display, Window window, const FramePlacement& placement);

  // Looks at the frame again, while the watch lasts.
  void follow();

 private:
  // Asks the window manager to move the window by `request` (XMoveWindow's point), the frame's
  // corner being at `from` now.
  void ask(Point request, Point from);

  // A move asked for and not yet seen done.
  struct Move {
    Point request;
    Point from;
    std::chrono::steady_clock::time_point given_up_at;
  };

  Display* display_ = nullptr;
  Window window_ = None;  // None once the keeper is done
  FramePlacement placement_{};
  std::chrono::steady_clock::time_point watch_until_{};
  int moves_left_ = 0;
  std::optional<Move> move_;
};

}  // namespace app::x11
