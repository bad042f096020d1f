// Xlib's error reports turned into the program's own: an X error becomes an exception in the
// user's terms at the next check, and a lost connection one line of ours before Xlib ends the
// process. Errors that SDL expects are caught by SDL's own handlers and never arrive here.
#pragma once

#include <X11/Xlib.h>

namespace app::x11 {

// Installs the handlers for every display connection of the process. Call before SDL opens its
// display, so that SDL's own handler passes unexpected errors on to these.
void install_error_handlers();

// The program's window: an error about it means another program took it away.
void watch_window(Window window);

// For its lifetime, X errors on `display` are ignored: for requests about windows of other
// programs (a window manager's frames), which may vanish between two requests. Waits for the
// server's answers to the requests before it and within it (a round trip at each end).
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* display);
  ~ErrorsIgnored();
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* display_;
  int (*previous_handler_)(Display*, XErrorEvent*);
};

// Throws std::runtime_error describing the first X error since the handlers were installed, if
// there was one.
void throw_if_error();

}  // namespace app::x11
