#include "sdl_input.h"

#include "keyboard.h"
#include "text_keys.h"

namespace app {

InputBatch translate(const SDL_Event& event, int scale) {
  InputBatch batch;
  switch (event.type) {
    case SDL_TEXTINPUT:
      for_each_ascii_code(event.text.text,
                          [&batch](std::int16_t code) { batch.push(input::key_event(code)); });
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) batch.push(input::key_event(input::kEscapeCode));
      break;
    case SDL_MOUSEMOTION:
      batch.push(input::move_event(floor_div(event.motion.x, scale), floor_div(event.motion.y, scale)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks >= 2)
        batch.push(input::kDoubleClickEvent);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 1) batch.push(input::kClickEvent);
      break;
    default:
      break;
  }
  return batch;
}

}  // namespace app
