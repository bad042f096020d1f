// The seat's keyboard and pointer on native Wayland, read as what the user did (window_input.h):
// the keyboard's text and Escape through libxkbcommon, repeated as the compositor says while a
// key is held, and nothing of it before a keymap has come; the pointer's motion and the left
// button's presses, counted in rows as SDL counts them.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <functional>

#include "click_counter.h"
#include "connection.h"
#include "window_input.h"

struct wl_cursor_theme;

namespace app::wayland {

class Seat {
 public:
  using Clock = std::chrono::steady_clock;
  // What the user did, handed on as it is read; the text it carries lasts the call only.
  using Sink = std::function<void(const WindowInput&)>;

  // Takes the devices `connection`'s seat has now and as they come and go, for `surface` (the
  // window's; whatever the seat reports of other surfaces is not the program's). `connection`
  // and `surface` outlive the seat.
  Seat(Connection& connection, wl_surface* surface, Sink sink);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  // The held key's repeats due by `now`, handed to the sink.
  void repeat_keys(Clock::time_point now);

  // For the keyboard's and pointer's listeners.
  void keymap(std::uint32_t format, int fd, std::uint32_t size);
  void key(std::uint32_t key, std::uint32_t state);
  void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  void repeat_info(std::int32_t rate, std::int32_t delay);
  void keyboard_left();
  void pointer_entered(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void pointer_left();
  void pointer_moved(wl_fixed_t x, wl_fixed_t y);
  void button(std::uint32_t button, std::uint32_t state);

 private:
  // Takes or lets go of the keyboard and the pointer as the seat has them.
  void follow_devices();
  // What key `code` (xkb's) types, handed on; Escape as itself.
  void type(xkb_keycode_t code);

  Connection& connection_;
  wl_surface* surface_;
  Sink sink_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  // The key held down that repeats, and when it next does; 0: none.
  xkb_keycode_t held_ = 0;
  Clock::time_point next_repeat_{};
  std::chrono::milliseconds repeat_delay_{600};
  std::chrono::microseconds repeat_interval_{40000};  // 0: the compositor wants no repeat
  bool pointer_on_window_ = false;
  int pointer_x_px_ = 0;
  int pointer_y_px_ = 0;
  ClickCounter clicks_;
  wl_cursor_theme* cursor_theme_ = nullptr;
  wl_surface* cursor_surface_ = nullptr;
};

}  // namespace app::wayland
