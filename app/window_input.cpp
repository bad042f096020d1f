/*
 * Turns one WindowInput into the handlers' events, scaling pointer positions down to designed
 * pixels.
 */
#include "window_input.h"

#include "keyboard.h"
#include "text_keys.h"

namespace app {

InputBatch translate(const WindowInput& user, int scale) {
  InputBatch batch;
  switch (user.kind) {
    case WindowInput::Kind::kText:
      // The cut keeps the batch within its fixed capacity, since each ASCII byte pushes one event.
      for_each_ascii_code(user.text.substr(0, kLongestTextBytes),
                          [&batch](std::int16_t code) { batch.push(input::key_event(code)); });
      break;
    case WindowInput::Kind::kEscapePressed:
      batch.push(input::key_event(input::kEscapeCode));
      break;
    case WindowInput::Kind::kPointerMoved:
      // floor_div keeps positions left of the window negative: at scale 2, x -1 gives -1, not 0.
      batch.push(input::move_event(floor_div(user.x_px, scale), floor_div(user.y_px, scale)));
      break;
    case WindowInput::Kind::kLeftPressed:
      if (user.clicks >= 2) batch.push(input::kDoubleClickEvent);
      break;
    case WindowInput::Kind::kLeftReleased:
      if (user.clicks == 1) batch.push(input::kClickEvent);
      break;
  }
  return batch;
}

}  // namespace app
