// End-to-end test support: a private Xvfb server, the viewer as a child process, and the X
// requests a user's hands and eyes would make (keys, pointer, clicks, looking at the window).
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "layout.h"

namespace xharness {

using namespace std::chrono_literals;

// Polls `condition` every `poll` until it holds or `timeout` passes. Generous timeouts, never
// fixed sleeps: the machine running these may be busy.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::microseconds poll = 5ms);

// An Xvfb server on a free display number, with no window manager, for the process lifetime
// of the object. Throws std::runtime_error if it does not start.
class XvfbServer {
 public:
  // screen: Xvfb's WIDTHxHEIGHTxDEPTH for screen 0.
  explicit XvfbServer(const std::string& screen = "1280x1024x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  [[nodiscard]] const std::string& display_name() const { return display_name_; }
  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_name_;
};

// A window manager (openbox) on a display, for the process lifetime of the object. Throws
// std::runtime_error if it does not take charge of the display within a generous timeout.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display_name);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

// How to start a viewer beyond its display: variables to take out of its environment, a limit
// on its address space (RLIMIT_AS, bytes; 0 for none), and arguments (for other programs).
struct ViewerOptions {
  std::vector<std::string> unset_variables{};
  unsigned long address_space_limit_bytes = 0;
  std::vector<std::string> arguments{};
};

// The viewer started on a display (an empty name: with no DISPLAY at all), with stderr
// captured. Killed on destruction if still alive.
class ViewerProcess {
 public:
  ViewerProcess(const std::string& executable, const std::string& display_name,
                const ViewerOptions& options = {});
  ~ViewerProcess();
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Exit status once the process has ended within `timeout`; nullopt while it still runs.
  // A death by signal gives 128 + the signal number.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  // What the process wrote to stderr so far (complete once it has exited).
  std::string stderr_text();

 private:
  pid_t pid_ = -1;
  int stderr_fd_ = -1;
  std::string stderr_;
  std::optional<int> status_;
};

// The client end: finds the viewer's window, looks at it and plays input into it.
class XClient {
 public:
  explicit XClient(const std::string& display_name);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // Windows of the top level or in a window manager's frames whose _NET_WM_PID is `pid`,
  // mapped or not.
  std::vector<Window> windows_of(pid_t pid);
  // Waits for exactly one mapped window of `pid`; None on timeout.
  Window wait_for_window(pid_t pid, std::chrono::milliseconds timeout);

  std::string caption(Window window);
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
  void close_by_window_manager(Window window);  // WM_DELETE_WINDOW, as a window manager sends it
  void destroy(Window window);                  // as another client may do, uninvited

  Display* display() { return display_; }

 private:
  void collect_windows_of(pid_t pid, Window parent, int depth, std::vector<Window>& found);

  Display* display_ = nullptr;
};

}  // namespace xharness
