// The X servers and window manager the harness runs its viewers under: a private Xvfb and,
// where a test wants a desktop's behaviour, openbox on it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace xharness {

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

}  // namespace xharness
