// The one translation from SDL's events to the program's input events.
#include "sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace input {
// How a failing case shows an event.
void PrintTo(const InputEvent& event, std::ostream* out) {
  static const char* const kKinds[] = {"key", "move", "click", "double-click"};
  *out << kKinds[static_cast<int>(event.kind)];
  if (event.kind == InputEvent::Kind::kKey) *out << " " << event.key_code;
  if (event.kind == InputEvent::Kind::kMove) *out << " " << event.client_x_px << "," << event.client_y_px;
}
}  // namespace input

namespace {

using input::InputEvent;

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

SDL_Event key_down(SDL_Keycode sym) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  return event;
}

SDL_Event motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event button(Uint32 type, Uint8 which, Uint8 clicks) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.clicks = clicks;
  return event;
}

SDL_Event window_event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  return event;
}

TEST(SdlInput, TranslatesEachKindOfEvent) {
  struct Case {
    const char* name;
    SDL_Event event;
    std::vector<InputEvent> expected;
  };
  const Case cases[] = {
      {"a typed command key", text("+"), {input::key_event('+')}},
      {"several characters in one text, in order",
       text("-./"),
       {input::key_event('-'), input::key_event('.'), input::key_event('/')}},
      {"non-ASCII characters are left out", text("\xC3\xA9*\xE2\x82\xAC"), {input::key_event('*')}},
      {"Escape, which types no text", key_down(SDLK_ESCAPE), {input::key_event(27)}},
      {"other keys come as their text, not as key presses", key_down(SDLK_PLUS), {}},
      {"pointer motion, in client pixels", motion(-7, 900), {input::move_event(-7, 900)}},
      {"left release after one press: a click",
       button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1),
       {input::kClickEvent}},
      {"left press of a single click: nothing yet", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1), {}},
      {"second left press in a row: a double-click",
       button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2),
       {input::kDoubleClickEvent}},
      {"a third press in a row is a double-click too",
       button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3),
       {input::kDoubleClickEvent}},
      {"release after a double-click: no click", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2), {}},
      {"other buttons: nothing", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1), {}},
      {"window events are the window's own", window_event(SDL_WINDOWEVENT_CLOSE), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::InputBatch batch = app::translate(c.event);
    EXPECT_EQ(std::vector<InputEvent>(batch.begin(), batch.end()), c.expected);
  }
}

// The longest text SDL delivers fits the batch whole.
TEST(SdlInput, LongestTextFits) {
  const std::string longest(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, '.');
  EXPECT_EQ(app::translate(text(longest.c_str())).size(), longest.size());
}

}  // namespace
