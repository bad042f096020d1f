// The one translation from SDL's events to the program's input events.
#include "sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "animation_state.h"
#include "form.h"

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
    const app::InputBatch batch = app::translate(c.event, 1);
    EXPECT_EQ(std::vector<InputEvent>(batch.begin(), batch.end()), c.expected);
  }
}

// At scale 2 each designed pixel is a 2 x 2 block of the window's; a pointer anywhere in the
// block sets the same pause length as the designed pixel at scale 1, left of and above the
// window too (a true floor, not a division towards zero).
TEST(SdlInput, PointerAtScaleTwoSetsThePauseOfItsDesignedPixel) {
  struct NoForm final : animation::Form {
    void bind_slot(int /*slot*/) override {}
    void show_slot(int /*slot*/) override {}
    void DoEvents(animation::AnimationState& /*state*/) override {}
    void spin_pause_turns(std::uint64_t /*turns*/) override {}
    void end() override {}
    [[nodiscard]] bool ended() const override { return false; }
  } form;
  const auto pause_after = [&](int x_px, int y_px, int scale) {
    animation::AnimationState state;
    for (const InputEvent& event : app::translate(motion(x_px, y_px), scale))
      input::deliver(event, state, form);
    return state.k;
  };
  struct Designed {
    int x_px;
    int y_px;
  };
  for (const Designed at : {Designed{2, 2}, Designed{500, 300}, Designed{1015, 735}, Designed{1017, 735},
                            Designed{0, 400}, Designed{-1, -1}, Designed{-3, 600}, Designed{-400, -7}}) {
    SCOPED_TRACE(std::to_string(at.x_px) + "," + std::to_string(at.y_px));
    const float designed_pause = pause_after(at.x_px, at.y_px, 1);
    for (const int dx : {0, 1}) {
      for (const int dy : {0, 1})
        EXPECT_EQ(pause_after(2 * at.x_px + dx, 2 * at.y_px + dy, 2), designed_pause);
    }
  }
}

// The longest text SDL delivers fits the batch whole.
TEST(SdlInput, LongestTextFits) {
  const std::string longest(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, '.');
  EXPECT_EQ(app::translate(text(longest.c_str()), 1).size(), longest.size());
}

}  // namespace
