// The harness's own X connection: finds the viewer's window, looks at it as a user's eyes would
// and plays input into it as a user's hands would (XTest).
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout.h"

namespace harness {

class XClient {
 public:
  // Connects to display_name. Throws std::runtime_error if it cannot. X errors on this
  // connection are ignored: other clients' windows may vanish between two requests.
  explicit XClient(const std::string& display_name);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // Windows of the top level (of the display name's screen) or in a window manager's frames
  // whose _NET_WM_PID is `pid`, mapped or not.
  std::vector<Window> windows_of(pid_t pid);
  // Waits for exactly one mapped window of `pid`; None on timeout.
  Window wait_for_window(pid_t pid, std::chrono::milliseconds timeout);
  // Waits for a mapped window whose caption (_NET_WM_NAME) is `caption`, of whatever process
  // (one a program's starter does not know, such as a Windows program's under Wine's `start`);
  // None on timeout.
  Window wait_for_window_named(const std::string& caption, std::chrono::milliseconds timeout);

  std::string caption(Window window);
  // A UTF8_STRING property of the window, such as _NET_STARTUP_ID; empty when it has none.
  std::string text_property(Window window, const std::string& name);
  // A CARDINAL property of the window, such as _NET_WM_ICON; empty when it has none.
  std::vector<unsigned long> cardinals(Window window, const std::string& name);
  // Puts `resources` (lines such as "Xft.dpi:\t192") in the screen's resource database
  // (RESOURCE_MANAGER), which programs read when they connect.
  void set_resources(const std::string& resources);
  // Client size in pixels.
  std::pair<int, int> size(Window window);
  // Position and size, on the screen, of the top-level window that holds `window`: a window
  // manager's frame around it, or the window itself without one. {0, 0, 0, 0} if it is gone.
  XRectangle outer_geometry(Window window);
  // The window's pixels as 0x00RRGGBB (each channel scaled to 8 bits on displays of other
  // depths), row-major, width x height from the top-left corner; empty if it is gone.
  std::vector<std::uint32_t> capture(Window window, int width = layout::kClientWidthPx,
                                     int height = layout::kClientHeightPx);

  // Whether `window` has the keyboard focus.
  bool has_focus(Window window);

  // Input, as a user's devices would give it (XTest), synchronised with the server.
  // focus(None) leaves the keyboard to nobody.
  void focus(Window window);
  // Press and release, e.g. "slash", "KP_Add"; with_shift holds Shift_L around it.
  void key(const std::string& keysym_name, bool with_shift = false);
  void move_pointer(Window window, int client_x, int client_y);
  void click(int button = 1);
  void double_click(int button = 1);
  void close_by_window_manager(Window window);        // WM_DELETE_WINDOW, as a window manager sends it
  void destroy(Window window);                        // as another client may do, uninvited
  void resize(Window window, int width, int height);  // likewise
  void move(Window window, int x, int y);             // likewise, as a pager or a window rule does
  // The pointer to (x, y) of the screen, as a user's hand moves it.
  void move_pointer_to(int x, int y);
  // Makes the screen's monitors these areas of it, the first the primary (RandR 1.5, as
  // `xrandr --setmonitor` does). Throws std::runtime_error where the server has no RandR 1.5.
  void set_monitors(const std::vector<XRectangle>& monitors);

  Display* display() { return display_; }

 private:
  void collect_windows_of(pid_t pid, Window parent, int depth, std::vector<Window>& found);
  Window mapped_window_named(const std::string& caption, Window parent, int depth);

  Display* display_ = nullptr;
};

}  // namespace harness
