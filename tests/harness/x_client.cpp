/*
 * Wraps one Xlib connection for tests: finding windows by _NET_WM_PID or by caption through walks
 * of at most three levels below the root, reading properties, attributes and pixels, and playing
 * input through XTest. Every request that changes something is followed by XSync, so the server
 * has handled it before the caller looks again. The constructor installs an error handler that
 * swallows X errors, so a window that vanished shows up only as an empty, zero or None result.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <optional>
#include <stdexcept>

#include "wait.h"
#include "window_tree.h"

namespace harness {
namespace {

// Other clients' windows can vanish between listing and asking about them; such errors are
// expected here and must not end the test process (Xlib's default handler exits).
int ignore_x_error(Display* /*unused*/, XErrorEvent* /*unused*/) { return 0; }

// One colour channel of a pixel value, scaled from its width in the visual (5, 6, 8 or 10 bits)
// to 8 bits, rounded.
std::uint32_t to_8bit(unsigned long value, unsigned long mask) {
  // A zero mask means the visual has no such channel; returning early also keeps the shift loop
  // below from running forever.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1U) == 0) ++shift;
  const unsigned long largest = mask >> shift;
  // E.g. a 5-bit red mask 0xF800: shift 11, largest 31; a channel of 31 gives (31*255+15)/31 =
  // 255, and 16 gives (4080+15)/31 = 132.
  return static_cast<std::uint32_t>((((value & mask) >> shift) * 255 + largest / 2) / largest);
}

}  // namespace

XClient::XClient(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + display_name);
  // Xlib's error handler is one for the whole process, so this also covers every other connection
  // the process opens.
  XSetErrorHandler(ignore_x_error);
}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<Window> XClient::windows_of(pid_t pid) {
  std::vector<Window> found;
  // Depth 3 reaches the root's children, their children and one level further, where frames put
  // clients.
  collect_windows_of(pid, DefaultRootWindow(display_), 3, found);
  return found;
}

void XClient::collect_windows_of(pid_t pid, Window parent, int depth, std::vector<Window>& found) {
  const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
  const std::optional<TreeNode> node = query_tree(display_, parent);
  if (!node) return;
  for (const Window child : node->children) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool has_pid = false;
    // Asks for one CARDINAL item; Xlib hands format-32 data back as an array of C long, hence the
    // read as unsigned long.
    if (XGetWindowProperty(display_, child, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
      // Any window carrying the property, whatever its pid, is a client and is not searched below;
      // one without it may be a frame.
      has_pid = items == 1;
      if (has_pid && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found.push_back(child);
      XFree(data);
    }
    // A window manager's frames hold the clients' windows a level or two down.
    if (!has_pid && depth > 1) collect_windows_of(pid, child, depth - 1, found);
  }
}

Window XClient::wait_for_window(pid_t pid, std::chrono::milliseconds timeout) {
  // The first viewable window of `pid` in tree order is returned; the result stays None if the
  // deadline passes first.
  Window window = None;
  wait_until(
      [&] {
        for (Window w : windows_of(pid)) {
          XWindowAttributes attributes;
          // IsViewable needs the window and all its ancestors mapped, so a client inside a still
          // unmapped frame is not yet taken.
          if (XGetWindowAttributes(display_, w, &attributes) != 0 && attributes.map_state == IsViewable) {
            window = w;
            return true;
          }
        }
        return false;
      },
      timeout);
  return window;
}

Window XClient::mapped_window_named(const std::string& caption_text, Window parent, int depth) {
  const std::optional<TreeNode> node = query_tree(display_, parent);
  if (!node) return None;
  for (const Window child : node->children) {
    XWindowAttributes attributes;
    // The caption is read first so that most windows cost one property read; a window whose
    // caption matches but is not viewable is still searched below, and the first match depth-first
    // wins.
    if (caption(child) == caption_text && XGetWindowAttributes(display_, child, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      return child;
    }
    // A window manager's frames hold the clients' windows a level or two down.
    if (depth > 1) {
      if (const Window found = mapped_window_named(caption_text, child, depth - 1); found != None)
        return found;
    }
  }
  return None;
}

Window XClient::wait_for_window_named(const std::string& caption_text, std::chrono::milliseconds timeout) {
  Window window = None;
  wait_until(
      [&] {
        // Each try walks the tree afresh from the root, so a window that appears, is renamed or
        // maps late is found on a later try.
        window = mapped_window_named(caption_text, DefaultRootWindow(display_), 3);
        return window != None;
      },
      timeout);
  return window;
}

std::string XClient::caption(Window window) { return text_property(window, "_NET_WM_NAME"); }

std::string XClient::text_property(Window window, const std::string& name) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length is in 32-bit units: at most 4096 bytes are read, and longer text comes back cut.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, name.c_str(), False), 0, 1024, False,
                         XInternAtom(display_, "UTF8_STRING", False), &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    // For 8-bit UTF8_STRING data `items` counts bytes, so the text is taken by length rather than
    // up to a NUL.
    text.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return text;
}

std::vector<unsigned long> XClient::cardinals(Window window, const std::string& name) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  // Lengths are in 32-bit units; a million is more than any icon set needs.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, name.c_str(), False), 0, 1L << 20, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    // Format-32 items arrive as C longs, so they are copied as unsigned long whatever the host's
    // long width.
    if (format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + items);
    }
    XFree(data);
  }
  return values;
}

void XClient::set_resources(const std::string& resources) {
  // PropModeReplace drops any earlier database; the length is the string's byte count, its NUL
  // left out.
  XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.c_str()),
                  static_cast<int>(resources.size()));
  XSync(display_, False);
}

std::pair<int, int> XClient::size(Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {0, 0};
  return {attributes.width, attributes.height};
}

XRectangle XClient::outer_geometry(Window window) {
  const Window top = top_level_of(display_, window);
  XWindowAttributes attributes;
  if (top == None || XGetWindowAttributes(display_, top, &attributes) == 0) return {};
  // attributes.x and y are relative to the parent, which for a top-level window is the root, so
  // they are screen coordinates; the border counts on both sides, e.g. 640 wide with border 1
  // gives 642.
  return {static_cast<short>(attributes.x), static_cast<short>(attributes.y),
          static_cast<unsigned short>(attributes.width + 2 * attributes.border_width),
          static_cast<unsigned short>(attributes.height + 2 * attributes.border_width)};
}

std::vector<std::uint32_t> XClient::capture(Window window, int width, int height) {
  std::vector<std::uint32_t> pixels;
  // With errors swallowed, XGetImage gives null when the window is gone, not viewable, or the
  // rectangle reaches outside it.
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The common 32-bit little-endian 8-8-8 layout is read straight from the rows; any other goes
  // through XGetPixel and to_8bit.
  const bool plain_24bit = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                           image->blue_mask == 0xFF;
  for (int y = 0; y < height; ++y) {
    // Rows lie bytes_per_line apart, which may be more than four bytes a pixel times width, so
    // each row start is computed from it.
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) *
                                                                               image->bytes_per_line);
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = 0;
      if (plain_24bit) {
        // The mask drops the top byte, which holds padding or alpha.
        rgb = row[x] & 0xFFFFFFU;
      } else {
        const unsigned long value = XGetPixel(image, x, y);
        rgb = (to_8bit(value, image->red_mask) << 16) | (to_8bit(value, image->green_mask) << 8) |
              to_8bit(value, image->blue_mask);
      }
      pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) + static_cast<std::size_t>(x)] =
          rgb;
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool XClient::has_focus(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // Only the focus window itself counts: focus on one of its children, or PointerRoot, gives
  // false.
  return focus == window;
}

void XClient::focus(Window window) {
  // RevertToParent hands focus to the parent if the window later becomes unviewable; with None,
  // keystrokes are discarded.
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

void XClient::key(const std::string& keysym_name, bool with_shift) {
  const KeySym keysym = XStringToKeysym(keysym_name.c_str());
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  // An unknown name gives NoSymbol and keycode 0; Shift must exist even when unused, and both
  // checks come before any event, so a failure leaves no key held.
  if (code == 0 || shift == 0) throw std::runtime_error("no key for " + keysym_name);
  if (with_shift) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (with_shift) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  XSync(display_, False);
}

void XClient::move_pointer(Window window, int client_x, int client_y) {
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  // XTest motion is in screen coordinates, so the point is translated to the root first; e.g. a
  // window whose inside starts at (100, 50) and point (10, 10) give (110, 60).
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), client_x, client_y, &root_x, &root_y,
                        &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
  XSync(display_, False);
}

namespace {

// How long the server holds each button change back, so that a press lasts as long as a hand's
// (Wine, for one, does not see a press that is released at the same moment), while a double-click
// stays well inside any double-click time.
constexpr unsigned long kButtonChangeDelayMs = 30;

}  // namespace

void XClient::click(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  // XTest's delay is in milliseconds: the server holds the release back 30 ms after the press.
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, kButtonChangeDelayMs);
  XSync(display_, False);
}

void XClient::double_click(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, kButtonChangeDelayMs);
  // Each change waits 30 ms after the one before, so the whole double-click spans about 90 ms.
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, kButtonChangeDelayMs);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, kButtonChangeDelayMs);
  XSync(display_, False);
}

void XClient::destroy(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void XClient::resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void XClient::move(Window window, int x, int y) {
  XMoveWindow(display_, window, x, y);
  XSync(display_, False);
}

void XClient::move_pointer_to(int x, int y) { move_pointer(DefaultRootWindow(display_), x, y); }

void XClient::set_monitors(const std::vector<XRectangle>& monitors) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // A server whose RandR is below 1.5 has no monitor requests, so it is refused before anything
  // changes.
  if (XRRQueryExtension(display_, &event_base, &error_base) == 0 ||
      XRRQueryVersion(display_, &major, &minor) == 0 || (major == 1 && minor < 5)) {
    throw std::runtime_error("the X server has no RandR 1.5 monitors");
  }
  const Window root = DefaultRootWindow(display_);
  XRRScreenResources* resources = XRRGetScreenResources(display_, root);
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // The first takes the screen's one output, so that the server's own monitor for it goes.
    const bool first = i == 0 && resources != nullptr && resources->noutput > 0;
    // Only the first monitor gets room for one output, filled with the screen's first output
    // below; the others carry none.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, first ? 1 : 0);
    const std::string name = "HARNESS-" + std::to_string(i);
    monitor->name = XInternAtom(display_, name.c_str(), False);
    monitor->primary = i == 0 ? True : False;
    monitor->x = monitors[i].x;
    monitor->y = monitors[i].y;
    monitor->width = monitors[i].width;
    monitor->height = monitors[i].height;
    // Physical size in millimetres: a 1920-pixel width becomes 480 mm.
    monitor->mwidth = monitors[i].width / 4;  // 0.25 mm a pixel: a plain monitor's density
    monitor->mheight = monitors[i].height / 4;
    if (first) monitor->outputs[0] = resources->outputs[0];
    XRRSetMonitor(display_, root, monitor);
    XRRFreeMonitors(monitor);
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  XSync(display_, False);
}

void XClient::close_by_window_manager(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, XSendEvent delivers to the client that created the window, as a
  // window manager's close request reaches it.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

}  // namespace harness
