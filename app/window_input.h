// What a window system reports of the user's hands, and the one place where it becomes the
// program's input: SDL's events (sdl_input.h) and a system's own window (native Wayland) are read
// into a WindowInput each, and translate() decides what every one of them means to the handlers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "input_event.h"

namespace app {

// The longest text one event of a window system's carries, in bytes (SDL's text event holds 31).
inline constexpr std::size_t kLongestTextBytes = 32;

// One thing the user did, as the window system reports it.
struct WindowInput {
  enum class Kind : std::uint8_t { kText, kEscapePressed, kPointerMoved, kLeftPressed, kLeftReleased };
  Kind kind;
  std::string_view text{};  // kText: what the keys typed, UTF-8, at most kLongestTextBytes
  int x_px = 0;             // kPointerMoved: the pointer in window pixels from the client area's
  int y_px = 0;             // top-left corner (beyond its edges while a button is held)
  int clicks = 0;           // kLeftPressed, kLeftReleased: presses in a row (ClickCounter's)
};

// The input events one WindowInput stands for, in order: none, one, or one per character of a
// text. Fixed capacity, so translating allocates nothing.
class InputBatch {
 public:
  void push(const input::InputEvent& event) { events_.at(count_++) = event; }
  [[nodiscard]] const input::InputEvent* begin() const { return events_.data(); }
  [[nodiscard]] const input::InputEvent* end() const { return events_.data() + count_; }
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] std::span<const input::InputEvent> events() const { return {events_.data(), count_}; }

 private:
  std::array<input::InputEvent, kLongestTextBytes> events_{};
  std::size_t count_ = 0;
};

// What `user` means to the handlers:
// - text typed: one key event per ASCII character of it (every key the handlers know is ASCII,
//   so the bytes of other characters are left out);
// - the Escape key, which types no text: key event 27;
// - pointer motion: a move to the pointer's position in the designed client area, which at
//   `scale` is the window's pixel position divided by it, rounded down (also for positions
//   left of or above the window, which a held button reports);
// - left button: its release after a single press is a click, its second press in a row a
//   double-click, so a double-click comes after the click of its first press.
[[nodiscard]] InputBatch translate(const WindowInput& user, int scale);

// floor(a / b) for b > 0, also for negative a (where C++ division rounds towards zero).
[[nodiscard]] constexpr int floor_div(int a, int b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace app
