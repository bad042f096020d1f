// Listens, as a desktop's launcher does, for the startup-notification messages that programs
// broadcast on the root window (the freedesktop startup-notification protocol on X11).
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <vector>

namespace harness {

class StartupListener {
 public:
  // Starts listening on the root window of display_name's screen. Throws std::runtime_error if
  // the display cannot be opened.
  explicit StartupListener(const std::string& display_name);
  ~StartupListener();
  StartupListener(const StartupListener&) = delete;
  StartupListener& operator=(const StartupListener&) = delete;

  // Every complete message received so far (each put together from its client messages), in
  // order of completion, waiting up to `timeout` for at least `count` of them.
  std::vector<std::string> messages(std::size_t count, std::chrono::milliseconds timeout);

  // The value of `key` in a message's key=value pairs, read as the protocol quotes them (double
  // quotes and backslash escapes); empty when the key is absent.
  [[nodiscard]] static std::string value_of(const std::string& message, const std::string& key);

 private:
  void read_pending();

  Display* display_ = nullptr;
  Atom begin_ = None;
  Atom more_ = None;
  std::vector<std::pair<Window, std::string>> partial_;  // by the window that identifies each
  std::vector<std::string> complete_;
};

}  // namespace harness
