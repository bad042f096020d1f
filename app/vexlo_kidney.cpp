#include "vexlo_kidney.h"

#include <stdexcept>
#include <string>

#include "keyboard.h"
#include "layout.h"
#include "mouse.h"
#include "pause_work.h"
#include "pointer_units.h"
#include "slides.h"
#include "text_keys.h"

namespace app {
namespace {

// Where the window goes along one axis of the display's usable area: the designed outer window
// centred when it fits, otherwise its start on the usable area's start, so that a window
// manager's caption bar stays on screen. Returns the client area's position.
int place(int usable_start_px, int usable_size_px, int outer_size_px, int frame_before_px) {
  const int outer_start = usable_size_px >= outer_size_px
                              ? usable_start_px + (usable_size_px - outer_size_px) / 2
                              : usable_start_px;
  return outer_start + frame_before_px;
}

WindowPtr create_window() {
  SDL_Rect usable{};
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    x = place(usable.x, usable.w, layout::kOuterWidthPx, layout::kFrameLeftPx);
    y = place(usable.y, usable.h, layout::kOuterHeightPx, layout::kFrameTopPx);
  }
  const std::string caption(kCaption);
  // Hidden until the screen is chosen: a renderer that needs OpenGL makes SDL re-create it.
  WindowPtr window(SDL_CreateWindow(caption.c_str(), x, y, layout::kClientWidthPx, layout::kClientHeightPx,
                                    SDL_WINDOW_HIDDEN));
  if (!window) fail_with_sdl_error("cannot create the window");
  return window;
}

std::chrono::nanoseconds refresh_interval(SDL_Window* window) {
  SDL_DisplayMode mode{};
  // Displays that do not say (a virtual X server, for one) are taken to refresh 60 times a second.
  const int hertz =
      SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / hertz;
}

// Picture1_MouseMove takes the button and modifier state too, but never reads them.
constexpr std::int16_t kUnreadButtons = 0;
constexpr std::int16_t kUnreadModifiers = 0;

}  // namespace

VexloKidney::VexloKidney(const SdlVideo& /*video*/, Pacing pacing) {
  // The first click after the window appears is a click, not just a focus change; a button
  // held while the pointer leaves keeps reporting motion beyond the edges.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");

  window_ = create_window();
  screen_ = open_screen(window_.get(), decoder_);
  SDL_ShowWindow(window_.get());
  if (pacing == Pacing::kDisplayRefresh) pacer_.emplace(refresh_interval(window_.get()));
  SDL_StartTextInput();
}

void VexloKidney::bind_slot(int slot) {
  decode::YuvPicture& picture = pics_.at(static_cast<std::size_t>(slot));
  decoder_.decode_slide(slot, slides::jpeg_files()[static_cast<std::size_t>(slot)], picture);
  if (picture.width_px() < layout::kVisibleWidthPx || picture.height_px() < layout::kVisibleHeightPx) {
    throw std::runtime_error("slide " + std::to_string(slot + 1) + " is smaller than the picture area");
  }
  if (slot == displayed_slot_) displayed_slot_ = -1;  // its planes changed: convert them again
}

void VexloKidney::show_slot(int slot) {
  if (slot != displayed_slot_) {
    screen_->draw(pics_.at(static_cast<std::size_t>(slot)));
    displayed_slot_ = slot;
  }
  if (pacer_) pacer_->wait_for_next_refresh();
}

void VexloKidney::spin_pause_turns(std::uint64_t turns) { animation::spin_turns(turns); }

void VexloKidney::DoEvents() {
  SDL_Event event;
  while (!ended_ && SDL_PollEvent(&event) != 0) dispatch(event);
}

void VexloKidney::key_press(std::int16_t code) { input::Picture1_KeyPress(state_, *this, code); }

void VexloKidney::press(const SDL_MouseButtonEvent& button) {
  // Without a window manager nobody else gives the window the keyboard; a click on it must.
  if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) == 0) {
    SDL_SetWindowInputFocus(window_.get());
  }
  // SDL counts clicks by its double-click time and radius; the click before the double-click
  // has already been delivered when its button came up.
  if (button.clicks >= 2) input::Picture1_DblClick(*this);
}

void VexloKidney::dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      end();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        end();
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        screen_->invalidate();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        screen_->redraw();
      }
      break;
    case SDL_TEXTINPUT:
      input::for_each_ascii_code(event.text.text, [this](std::int16_t code) {
        if (!ended_) key_press(code);
      });
      break;
    case SDL_KEYDOWN:
      // Escape gives no text, so it comes from its key; the other keys arrive as text.
      if (event.key.keysym.sym == SDLK_ESCAPE) key_press(input::kEscapeCode);
      break;
    case SDL_MOUSEMOTION: {
      const input::PictureUnits units = input::client_px_to_units(event.motion.x, event.motion.y);
      input::Picture1_MouseMove(state_, kUnreadButtons, kUnreadModifiers, units.x, units.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) press(event.button);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 1) input::Picture1_Click(state_);
      break;
    default:
      break;
  }
}

}  // namespace app
