// The X servers and window managers the harness runs its viewers under: a private Xvfb and,
// where a test wants a desktop's behaviour, a window manager and a panel on it.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace harness {

// An Xvfb server on a free display number, with no window manager, for the process lifetime
// of the object. Throws std::runtime_error if it does not start.
class XvfbServer {
 public:
  // screens: Xvfb's WIDTHxHEIGHTxDEPTH for each screen, from screen 0 on.
  explicit XvfbServer(const std::vector<std::string>& screens = {"1280x1024x24"});
  explicit XvfbServer(const std::string& screen) : XvfbServer(std::vector<std::string>{screen}) {}
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  [[nodiscard]] const std::string& display_name() const { return display_name_; }
  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_name_;
};

// The window managers a test can run: openbox (EWMH: it answers the frame extents request and
// keeps the work area), twm (no EWMH at all) and i3 (tiling; it never answers the request).
enum class WindowManagerKind { kOpenbox, kTwm, kI3 };
[[nodiscard]] const char* name_of(WindowManagerKind kind);

// A window manager on a display, for the process lifetime of the object. Throws
// std::runtime_error if it does not take charge of the display within a generous timeout.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display_name,
                         WindowManagerKind kind = WindowManagerKind::kOpenbox);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  [[nodiscard]] WindowManagerKind kind() const { return kind_; }

  // For the lifetime of the returned object, the window manager answers late, as a busy one
  // does: stopped (SIGSTOP) for stopped_ms of every period_ms, then let go on.
  class Busy {
   public:
    Busy(pid_t pid, int stopped_ms, int period_ms);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    pid_t pid_;
    std::jthread turns_;
  };
  [[nodiscard]] std::unique_ptr<Busy> busy(int stopped_ms, int period_ms) const {
    return std::make_unique<Busy>(pid_, stopped_ms, period_ms);
  }

 private:
  WindowManagerKind kind_;
  pid_t pid_ = -1;
  std::string config_path_;  // a configuration file of the harness's, or empty
};

// A desktop's panel along the top of screen 0, height_px tall, for the lifetime of the object: a
// dock window with a strut. Under openbox, which takes the work area (_NET_WORKAREA) from the
// struts of the docks it manages, it waits until openbox has; under the window managers that keep
// no work area, it stands outside their management and sets the work area itself, as a desktop
// environment's panel does beside them. Throws std::runtime_error if the work area does not
// change within a generous timeout.
class Panel {
 public:
  Panel(const std::string& display_name, WindowManagerKind kind, int height_px);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

 private:
  Display* display_ = nullptr;
};

}  // namespace harness
