#include "x_frame.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace app::x11 {
namespace {

// Reads `count` 32-bit items of a property of type `type` of `window`; false where it has fewer.
bool read_longs(Display* display, Window window, Atom property, Atom type, long* items, unsigned long count) {
  Atom actual_type = None;
  int format = 0;
  unsigned long item_count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, static_cast<long>(count), False, type, &actual_type,
                         &format, &item_count, &bytes_after, &data) != Success) {
    return false;
  }
  const bool complete = data != nullptr && actual_type == type && format == 32 && item_count >= count;
  if (complete) {
    for (unsigned long i = 0; i < count; ++i) items[i] = reinterpret_cast<const long*>(data)[i];
  }
  if (data != nullptr) XFree(data);
  return complete;
}

// Whether an EWMH window manager runs on the screen of `root` (_NET_SUPPORTING_WM_CHECK) and
// answers `request` (listed in _NET_SUPPORTED): one that does not would only be waited for.
bool window_manager_answers(Display* display, Window root, Atom request) {
  long check = 0;
  if (!read_longs(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, &check,
                  1) ||
      check == 0) {
    return false;
  }
  constexpr long kMostAtoms = 4096;
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, kMostAtoms, False,
                         XA_ATOM, &actual_type, &format, &count, &bytes_after, &data) != Success) {
    return false;
  }
  bool listed = false;
  if (data != nullptr && actual_type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    listed = std::find(atoms, atoms + count, request) != atoms + count;
  }
  if (data != nullptr) XFree(data);
  return listed;
}

}  // namespace

std::optional<desktop::FrameExtents> request_frame_extents(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  const Atom request_atom = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!window_manager_answers(display, attributes.root, request_atom)) return std::nullopt;

  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = request_atom;
  request.xclient.format = 32;
  XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);

  // The answer is a property on the window: polled, so that no event meant for SDL is taken
  // from the queue. A window manager answers within a round trip or two.
  constexpr auto kLongestWait = std::chrono::milliseconds(250);
  constexpr auto kPoll = std::chrono::milliseconds(2);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  do {
    XSync(display, False);
    long sides[4] = {};  // left, right, top, bottom
    if (read_longs(display, window, extents, XA_CARDINAL, sides, 4)) {
      return desktop::FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                                   static_cast<int>(sides[2]), static_cast<int>(sides[3])};
    }
    std::this_thread::sleep_for(kPoll);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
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

}  // namespace app::x11
