#include "sdl_input.h"

namespace app {

static_assert(sizeof(SDL_TextInputEvent::text) <= kLongestTextBytes,
              "SDL's text events hold more than a batch");

std::optional<WindowInput> window_input_of(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      return WindowInput{WindowInput::Kind::kText, event.text.text};
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) return WindowInput{WindowInput::Kind::kEscapePressed};
      break;
    case SDL_MOUSEMOTION:
      return WindowInput{WindowInput::Kind::kPointerMoved, {}, event.motion.x, event.motion.y};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      return WindowInput{event.type == SDL_MOUSEBUTTONDOWN ? WindowInput::Kind::kLeftPressed
                                                           : WindowInput::Kind::kLeftReleased,
                         {},
                         event.button.x,
                         event.button.y,
                         event.button.clicks};
    default:
      break;
  }
  return std::nullopt;
}

InputBatch translate(const SDL_Event& event, int scale) {
  const std::optional<WindowInput> user = window_input_of(event);
  return user ? translate(*user, scale) : InputBatch{};
}

}  // namespace app
