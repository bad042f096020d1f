#include "input_event.h"

#include "keyboard.h"
#include "mouse.h"
#include "pointer_units.h"

namespace input {
namespace {

// Picture1_MouseMove takes the button and modifier state too, but never reads them.
constexpr std::int16_t kUnreadButtons = 0;
constexpr std::int16_t kUnreadModifiers = 0;

}  // namespace

void deliver(const InputEvent& event, animation::AnimationState& state, animation::Form& form) {
  switch (event.kind) {
    case InputEvent::Kind::kKey: {
      std::int16_t key_ascii = event.key_code;
      Picture1_KeyPress(state, form, key_ascii);
      break;
    }
    case InputEvent::Kind::kMove: {
      const PictureUnits units = client_px_to_units(event.client_x_px, event.client_y_px);
      Picture1_MouseMove(state, kUnreadButtons, kUnreadModifiers, units.x, units.y);
      break;
    }
    case InputEvent::Kind::kClick:
      Picture1_Click(state);
      break;
    case InputEvent::Kind::kDoubleClick:
      Picture1_DblClick(form);
      break;
  }
}

std::size_t deliver_until_ended(std::span<const InputEvent> events, animation::AnimationState& state,
                                animation::Form& form) {
  std::size_t delivered = 0;
  for (const InputEvent& event : events) {
    if (form.ended()) break;
    deliver(event, state, form);
    ++delivered;
  }
  return delivered;
}

}  // namespace input
