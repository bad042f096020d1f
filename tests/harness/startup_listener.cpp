/*
 * Opens its own connection to the display and listens on the root window for format-8 client
 * messages of the two startup atoms. read_pending() joins each sender window's chunks into one
 * string until a nul ends it, then moves that string to complete_. messages() keeps calling
 * read_pending() until enough messages are complete. value_of() then reads key=value pairs out of
 * one message.
 */
#include "startup_listener.h"

#include <algorithm>
#include <stdexcept>

#include "wait.h"

namespace harness {

StartupListener::StartupListener(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + display_name);
  begin_ = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
  more_ = XInternAtom(display_, "_NET_STARTUP_INFO", False);
  // The messages are sent to the root window with this mask.
  XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
  XSync(display_, False);
}

StartupListener::~StartupListener() { XCloseDisplay(display_); }

void StartupListener::read_pending() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    // Only byte-formatted messages are read, since the chunks are taken from data.b.
    if (event.type != ClientMessage || event.xclient.format != 8) continue;
    const Atom type = event.xclient.message_type;
    if (type != begin_ && type != more_) continue;
    const Window sender = event.xclient.window;
    auto entry =
        std::find_if(partial_.begin(), partial_.end(), [&](const auto& p) { return p.first == sender; });
    if (type == begin_) {
      // A new beginning from the same window drops that window's unfinished text.
      if (entry != partial_.end()) partial_.erase(entry);
      partial_.emplace_back(sender, "");
      entry = partial_.end() - 1;
    } else if (entry == partial_.end()) {
      continue;  // a continuation of a message whose beginning was not seen
    }
    const char* bytes = event.xclient.data.b;
    const auto* end = std::find(bytes, bytes + sizeof event.xclient.data.b, '\0');
    entry->second.append(bytes, end);
    // A chunk with no nul in any of its sizeof data.b bytes is full, so more chunks follow. A nul
    // anywhere in the chunk completes the message.
    if (end != bytes + sizeof event.xclient.data.b) {  // the nul ends the message
      complete_.push_back(entry->second);
      partial_.erase(entry);
    }
  }
}

// After the timeout it returns whatever has completed, which may be fewer than count.
std::vector<std::string> StartupListener::messages(std::size_t count, std::chrono::milliseconds timeout) {
  wait_until(
      [&] {
        read_pending();
        return complete_.size() >= count;
      },
      timeout);
  return complete_;
}

std::string StartupListener::value_of(const std::string& message, const std::string& key) {
  const std::size_t colon = message.find(':');
  // With no colon, the pairs are read from the start of the message.
  std::size_t at = colon == std::string::npos ? 0 : colon + 1;
  while (at < message.size()) {
    while (at < message.size() && message[at] == ' ') ++at;
    const std::size_t equals = message.find('=', at);
    // Text with no further '=' ends the search and gives an empty value.
    if (equals == std::string::npos) return "";
    const std::string name = message.substr(at, equals - at);
    std::string value;
    bool quoted = false;
    bool escaped = false;
    for (at = equals + 1; at < message.size(); ++at) {
      const char c = message[at];
      if (escaped) {
        value += c;
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ' ' && !quoted) {
        break;
      } else {
        value += c;
      }
    }
    // The first pair with a matching name wins, and later duplicates are never read.
    if (name == key) return value;
  }
  return "";
}

}  // namespace harness
