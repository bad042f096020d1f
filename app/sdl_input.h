// Reads SDL's keyboard and mouse events as the program's input events: the one translation
// between SDL and the handlers.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <span>

#include "input_event.h"

namespace app {

// The input events one SDL event stands for, in order: none, one, or one per character of a
// text. Fixed capacity, so translating allocates nothing.
class InputBatch {
 public:
  void push(const input::InputEvent& event) { events_.at(count_++) = event; }
  [[nodiscard]] const input::InputEvent* begin() const { return events_.data(); }
  [[nodiscard]] const input::InputEvent* end() const { return events_.data() + count_; }
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] std::span<const input::InputEvent> events() const { return {events_.data(), count_}; }

 private:
  std::array<input::InputEvent, SDL_TEXTINPUTEVENT_TEXT_SIZE> events_{};
  std::size_t count_ = 0;
};

// What `event` means to the handlers:
// - text typed: one key event per ASCII character of it (every key the handlers know is ASCII,
//   so the bytes of other characters are left out);
// - the Escape key, which types no text: key event 27;
// - pointer motion: a move to the pointer's position in the designed client area, which at
//   `scale` is the window's pixel position divided by it, rounded down (also for positions
//   left of or above the window, which a held button reports);
// - left button: its release after a single press is a click, its second press in a row a
//   double-click (SDL counts clicks by the system's double-click time and distance), so a
//   double-click comes after the click of its first press.
// Everything else, window events included, stands for no input event.
[[nodiscard]] InputBatch translate(const SDL_Event& event, int scale);

// floor(a / b) for b > 0, also for negative a (where C++ division rounds towards zero).
[[nodiscard]] constexpr int floor_div(int a, int b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace app
