#include "frame.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <vector>

#include "errors.h"
#include "properties.h"

namespace app::x11 {
namespace {

// Whether an EWMH window manager runs on the screen of `root` (_NET_SUPPORTING_WM_CHECK) and
// lists `request` in _NET_SUPPORTED: one that does not would only be waited for.
bool window_manager_lists(Display* display, Window root, Atom request) {
  const std::vector<long> check = read_property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  if (check.empty() || check[0] == 0) return false;
  constexpr long kMostAtoms = 4096;
  const std::vector<long> supported = read_property(display, root, "_NET_SUPPORTED", XA_ATOM, kMostAtoms);
  return std::find(supported.begin(), supported.end(), static_cast<long>(request)) != supported.end();
}

// The frame extents a window manager has set on `window`, kept where they can be a frame on its
// screen; nullopt where there are none.
std::optional<FrameExtents> announced_extents(Display* display, Window window,
                                              const XWindowAttributes& window_attributes) {
  const std::vector<long> sides = read_property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  if (sides.size() < 4) return std::nullopt;  // left, right, top, bottom
  return checked_frame_extents(sides[0], sides[1], sides[2], sides[3],
                               WidthOfScreen(window_attributes.screen),
                               HeightOfScreen(window_attributes.screen));
}

// The answer awaited: a change of one property of one window.
struct PropertyWatch {
  Window window;
  Atom property;
  bool changed;
};

// An XCheckIfEvent predicate that only looks: it notes the watched change and takes no event from
// the queue, which is SDL's to read.
Bool note_property_change(Display* /*display*/, XEvent* event, XPointer watch_pointer) {
  auto* watch = reinterpret_cast<PropertyWatch*>(watch_pointer);
  if (event->type == PropertyNotify && event->xproperty.window == watch->window &&
      event->xproperty.atom == watch->property) {
    watch->changed = true;
  }
  return False;
}

// Waits until the watched property has changed (SDL's windows select property changes), reading
// what the connection brings as it comes, until `deadline`.
void wait_for_change(Display* display, PropertyWatch& watch, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    XEvent unused;
    XCheckIfEvent(display, &unused, note_property_change, reinterpret_cast<XPointer>(&watch));
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (watch.changed || left.count() <= 0) return;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

bool window_manager_runs(Display* display, Window window) {
  XWindowAttributes attributes{};
  XWindowAttributes root{};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         XGetWindowAttributes(display, attributes.root, &root) != 0 &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

std::optional<FrameExtents> request_frame_extents(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  const Atom request_atom = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!window_manager_lists(display, attributes.root, request_atom)) return std::nullopt;

  PropertyWatch watch{window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), false};
  send_to_root(display, attributes.root, window, request_atom,
               SubstructureRedirectMask | SubstructureNotifyMask);
  XFlush(display);
  wait_for_change(display, watch, std::chrono::steady_clock::now() + kLongestFrameAnswer);
  return announced_extents(display, window, attributes);
}

void move_frame(Display* display, Window window, int x_px, int y_px) {
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    long supplied = 0;
    XGetWMNormalHints(display, window, hints, &supplied);
    hints->x = x_px;
    hints->y = y_px;
    hints->flags |= USPosition;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
  XMoveWindow(display, window, x_px, y_px);
  XFlush(display);
}

std::optional<Area> frame_area(Display* display, Window window) {
  const ErrorsIgnored frames_may_vanish(display);
  Window top = window;
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int child_count = 0;
    if (XQueryTree(display, top, &root, &parent, &children, &child_count) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) break;
    top = parent;
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, top, &attributes) == 0) return std::nullopt;
  Area frame{attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
             attributes.height + 2 * attributes.border_width};
  if (top == window) {
    if (const std::optional<FrameExtents> extents = announced_extents(display, window, attributes)) {
      frame = {frame.x_px - extents->left_px, frame.y_px - extents->top_px,
               frame.width_px + extents->left_px + extents->right_px,
               frame.height_px + extents->top_px + extents->bottom_px};
    }
  }
  return frame;
}

FrameKeeper::FrameKeeper(Display* display, Window window, const FramePlacement& placement)
    : display_(display), window_(window), placement_(placement) {
  // Long enough for a busy window manager to finish what it does on mapping a window, and to act
  // on a move.
  constexpr std::chrono::seconds kWatch{3};
  constexpr int kMostMoves = 2;
  watch_until_ = std::chrono::steady_clock::now() + kWatch;
  moves_left_ = kMostMoves;
  follow();
}

void FrameKeeper::follow() {
  if (window_ == None) return;
  const auto now = std::chrono::steady_clock::now();
  const std::optional<Area> frame = now < watch_until_ ? frame_area(display_, window_) : std::nullopt;
  if (!frame) {
    window_ = None;  // the watch is over, or the window gone
    return;
  }
  const Point at{frame->x_px, frame->y_px};
  std::optional<Move> done;
  if (move_) {
    // Not moved yet: the window manager has not acted on the request, and may still.
    if (at == move_->from && now < move_->given_up_at) return;
    done = move_;
    move_.reset();
  }
  if (placement_.allows(*frame) || moves_left_ == 0 || (done && at == done->from)) {
    window_ = None;  // where it may be; or the window manager keeps it where it wants it
    return;
  }
  const Point target = placement_.frame_at(frame->width_px, frame->height_px);
  // After a move that landed elsewhere, the window manager read the request as the point where
  // something at a fixed distance from the frame's corner goes: asked again, by that distance.
  ask(done ? Point{target.x_px + done->request.x_px - at.x_px, target.y_px + done->request.y_px - at.y_px}
           : target,
      at);
}

void FrameKeeper::ask(Point request, Point from) {
  constexpr std::chrono::seconds kLongestMove{1};
  --moves_left_;
  move_ = Move{request, from, std::chrono::steady_clock::now() + kLongestMove};
  XMoveWindow(display_, window_, request.x_px, request.y_px);
  XFlush(display_);
}

}  // namespace app::x11
