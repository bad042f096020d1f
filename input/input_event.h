// The program's input, as every window system hands it on: one event type for the keyboard and
// the mouse, and the one function that delivers such events to their handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "animation_state.h"
#include "form.h"

namespace input {

struct InputEvent {
  enum class Kind : std::uint8_t { kKey, kMove, kClick, kDoubleClick };
  Kind kind;
  std::int16_t key_code = 0;  // kKey: the character code (27 for Escape)
  // kMove: the pointer in the window's designed client pixels (any int: a held button reports
  // positions beyond the window's edges).
  int client_x_px = 0;
  int client_y_px = 0;

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

[[nodiscard]] constexpr InputEvent key_event(std::int16_t code) { return {InputEvent::Kind::kKey, code}; }
[[nodiscard]] constexpr InputEvent move_event(int client_x_px, int client_y_px) {
  return {InputEvent::Kind::kMove, 0, client_x_px, client_y_px};
}
inline constexpr InputEvent kClickEvent{InputEvent::Kind::kClick};
// A double-click event stands for the second press only: the window system hands on the click of
// the first press before it, as a separate kClick event.
inline constexpr InputEvent kDoubleClickEvent{InputEvent::Kind::kDoubleClick};

// Runs the handler of `event` on `state`: Picture1_KeyPress, Picture1_MouseMove (with the
// position in picture units), Picture1_Click or Picture1_DblClick. A handler that quits calls
// form.end(). Allocates nothing; throws only what the handler throws.
void deliver(const InputEvent& event, animation::AnimationState& state, animation::Form& form);

// Delivers `events` in order, as one pump does, until the program has ended (form.ended()):
// nothing is delivered after the end. Returns how many were delivered. Allocates nothing; throws
// only what a handler throws.
std::size_t deliver_until_ended(std::span<const InputEvent> events, animation::AnimationState& state,
                                animation::Form& form);

}  // namespace input
