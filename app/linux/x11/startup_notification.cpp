#include "startup_notification.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "properties.h"

namespace app::x11 {
namespace {

// The protocol sends a message in client messages of this many bytes.
constexpr std::size_t kChunkBytes = 20;

const char* launch_id() {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  return id != nullptr && id[0] != '\0' ? id : nullptr;
}

// Sends `message` and its terminating nul to the root window as the protocol's X message: the
// first chunk as _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO, each naming a window of
// the sender's own that identifies the message.
void broadcast(Display* display, Window root, const std::string& message) {
  const Window sender = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  const std::string_view whole(message.c_str(), message.size() + 1);  // the nul ends the message
  for (std::size_t at = 0; at < whole.size(); at += kChunkBytes) {
    send_to_root(display, root, sender, at == 0 ? begin : more, PropertyChangeMask,
                 whole.substr(at, kChunkBytes));
  }
  XDestroyWindow(display, sender);
  XFlush(display);
}

}  // namespace

std::string remove_message(std::string_view id) {
  std::string message = "remove: ID=\"";
  for (const char c : id) {
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  message += '"';
  return message;
}

void mark_launch(Display* display, Window window) {
  const char* id = launch_id();
  if (id == nullptr) return;
  XChangeProperty(display, window, XInternAtom(display, "_NET_STARTUP_ID", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(id), static_cast<int>(std::strlen(id)));
}

void complete_launch(Display* display, Window window) {
  const char* id = launch_id();
  if (id == nullptr) return;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    broadcast(display, attributes.root, remove_message(id));
  }
  unsetenv("DESKTOP_STARTUP_ID");
}

}  // namespace app::x11
