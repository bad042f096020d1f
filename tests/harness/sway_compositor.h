// A headless Wayland compositor for tests of the program on native Wayland: sway with its
// headless back end and software renderer, its clients driven and seen through its own tools
// (swaymsg, wtype, grim).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// sway on one headless output of kOutputWidth x kOutputHeight in its own units (at
// `output_scale`, that many pixels each), for the lifetime of the object, with a runtime folder
// of its own and a keyboard on its seat. sway refuses to run as root: a root test runs it as the
// user nobody (root's clients can still connect). Windows have no border; the program's window
// floats at the output's top-left corner, or goes where sway's default tiling layout puts it.
// Throws std::runtime_error if it does not start within a generous timeout.
class SwayCompositor {
 public:
  static constexpr int kOutputWidth = 1280;
  static constexpr int kOutputHeight = 1024;
  enum class Layout { kProgramFloatsInTheCorner, kTiling };
  // refresh_hz: the output's refresh rate where given (a look at the screen waits for the next
  // refresh: a fast one makes the looks of a launch timing cheap); 0 for sway's own. With
  // `xwayland`, an X server inside sway (Xwayland, started at once) for X11 clients, whose display
  // x_display() names; the program's X11 window floats at the corner there too.
  explicit SwayCompositor(Layout layout = Layout::kProgramFloatsInTheCorner, int output_scale = 1,
                          int refresh_hz = 0, bool xwayland = false);
  ~SwayCompositor();
  SwayCompositor(const SwayCompositor&) = delete;
  SwayCompositor& operator=(const SwayCompositor&) = delete;

  // What a client's environment needs to reach it (NAME=value): WAYLAND_DISPLAY, XDG_RUNTIME_DIR.
  [[nodiscard]] std::vector<std::string> client_variables() const;
  // The X display of its Xwayland (":1"), once sway has said it; empty without one.
  [[nodiscard]] std::string x_display() const;
  // Runs sway commands (as swaymsg takes them, with criteria); true when they succeed, so a
  // command with criteria tells whether a window matches them.
  [[nodiscard]] bool command(const std::string& sway_command) const;
  // The output's pixels in the rectangle at (x, y), width x height (in the output's units), as
  // 0x00RRGGBB row-major, at the output's scale (each unit that many pixels across and down);
  // empty if grim fails.
  [[nodiscard]] std::vector<std::uint32_t> capture(int x, int y, int width, int height) const;
  // Where the window of `app_id` is on the output, from sway's tree; nullopt without one.
  struct Rect {
    int x;
    int y;
    int width;
    int height;
  };
  [[nodiscard]] std::optional<Rect> window_rect(const std::string& app_id) const;
  // Ends sway with `signal` (SIGKILL, SIGTERM) and waits until it has ended.
  void end(int signal);
  // Presses and releases the key of xkb keysym `keysym_name` ("asterisk", "Escape") on a virtual
  // keyboard, to the focused window. False if wtype fails.
  [[nodiscard]] bool key(const std::string& keysym_name) const;

 private:
  // Ends the seat's keyboard and sway, and removes the runtime folder.
  void stop();
  // The environment of a command run against this compositor.
  [[nodiscard]] std::vector<std::string> tool_environment() const;

  int output_scale_;
  pid_t pid_ = -1;
  pid_t keyboard_pid_ = -1;  // the seat's keyboard
  std::string runtime_dir_;
  std::string config_path_;
  std::string ipc_socket_;
};

}  // namespace harness
