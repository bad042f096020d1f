#include "errors.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace app::x11 {
namespace {

// Written only by the handler, on the one thread that makes X calls.
std::optional<XErrorEvent> g_first_error;
Window g_watched_window = None;

int record_error(Display* /*display*/, XErrorEvent* error) {
  // A handler must not talk to the server: the error is read out at the next check.
  if (!g_first_error) g_first_error = *error;
  return 0;
}

int ignore_error(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// Xlib ends the process when this returns; one line of ours says why first.
int report_lost_connection(Display* display) {
  std::fprintf(stderr, "vexlo-kidney: lost the connection to the display '%s'\n", DisplayString(display));
  return 0;
}

std::string error_text(const XErrorEvent& error) {
  char text[256] = "";
  XGetErrorText(error.display, error.error_code, text, sizeof text);
  char request[128] = "";
  const std::string request_code = std::to_string(error.request_code);
  XGetErrorDatabaseText(error.display, "XRequest", request_code.c_str(), "", request, sizeof request);
  std::string what = text;
  what += request[0] != '\0' ? std::string(" (") + request + ")" : " (request " + request_code + ")";
  return what;
}

}  // namespace

void install_error_handlers() {
  XSetErrorHandler(record_error);
  XSetIOErrorHandler(report_lost_connection);
}

ErrorsIgnored::ErrorsIgnored(Display* display) : display_(display) {
  XSync(display_, False);  // errors of earlier requests still go to the handler in place
  previous_handler_ = XSetErrorHandler(ignore_error);
}

ErrorsIgnored::~ErrorsIgnored() {
  XSync(display_, False);
  XSetErrorHandler(previous_handler_);
}

void watch_window(Window window) { g_watched_window = window; }

void throw_if_error() {
  if (!g_first_error) return;
  const XErrorEvent error = *g_first_error;
  const bool about_window = error.error_code == BadWindow || error.error_code == BadDrawable;
  if (about_window && g_watched_window != None && error.resourceid == g_watched_window) {
    throw std::runtime_error("the window was closed by another program");
  }
  throw std::runtime_error("the display '" + std::string(DisplayString(error.display)) +
                           "' refused a request: " + error_text(error));
}

}  // namespace app::x11
