#include "vexlo_kidney.h"

#include <stdexcept>
#include <string>

#include "desktop.h"
#include "input_event.h"
#include "layout.h"
#include "pause_work.h"
#include "placement.h"
#include "sdl_input.h"
#include "slides.h"

namespace app {
namespace {

// Where the client area goes on the display's usable area for a window at `scale`.
SDL_Point placement(const SDL_Rect& usable, int scale) {
  return {place_client_px(usable.x, usable.w, scale * layout::kOuterWidthPx, scale * layout::kFrameLeftPx),
          place_client_px(usable.y, usable.h, scale * layout::kOuterHeightPx, scale * layout::kFrameTopPx)};
}

WindowPtr create_window(const SDL_Rect* usable) {
  const SDL_Point at =
      usable != nullptr ? placement(*usable, 1) : SDL_Point{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
  const std::string caption(kCaption);
  // Hidden until its size and the screen are chosen: a renderer that needs OpenGL makes SDL
  // re-create it.
  WindowPtr window(SDL_CreateWindow(caption.c_str(), at.x, at.y, layout::kClientWidthPx,
                                    layout::kClientHeightPx, SDL_WINDOW_HIDDEN));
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

}  // namespace

VexloKidney::VexloKidney(Pacing pacing) {
  // The first click after the window appears is a click, not just a focus change; a button
  // held while the pointer leaves keeps reporting motion beyond the edges.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");

  SDL_Rect usable{};
  const bool knows_usable_area = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  window_ = create_window(knows_usable_area ? &usable : nullptr);
  // A desktop that wants more pixels for each designed one gets them, where the window still
  // fits the usable area.
  if (knows_usable_area) {
    scale_ = fitting_scale(desktop::window_scale(window_.get()), usable.w, usable.h, layout::kOuterWidthPx,
                           layout::kOuterHeightPx);
  }
  if (scale_ > 1) {
    SDL_SetWindowSize(window_.get(), scale_ * layout::kClientWidthPx, scale_ * layout::kClientHeightPx);
    const SDL_Point at = placement(usable, scale_);
    SDL_SetWindowPosition(window_.get(), at.x, at.y);
  }
  // A window manager's frame is of a size only it knows, and it puts the frame, not the client
  // area, where the window asks to be: the whole framed window is placed on the usable area.
  if (knows_usable_area) {
    if (const std::optional<desktop::FrameExtents> frame = desktop::frame_extents(window_.get())) {
      const int framed_width_px = frame->left_px + scale_ * layout::kClientWidthPx + frame->right_px;
      const int framed_height_px = frame->top_px + scale_ * layout::kClientHeightPx + frame->bottom_px;
      desktop::place_frame(window_.get(), place_frame_px(usable.x, usable.w, framed_width_px),
                           place_frame_px(usable.y, usable.h, framed_height_px));
    }
  }
  screen_ = open_screen(window_.get(), decoder_, scale_);
  desktop::window_created(window_.get());
  SDL_ShowWindow(window_.get());
  desktop::window_shown(window_.get());
  desktop::after_window_work();
  if (pacing == Pacing::kDisplayRefresh)
    pacer_.emplace(refresh_interval(window_.get()), desktop::sleep_until);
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
    desktop::picture_presented();
    desktop::after_window_work();
  }
  if (pacer_) pacer_->wait_for_next_refresh();
}

void VexloKidney::spin_pause_turns(std::uint64_t turns) { animation::spin_turns(turns); }

void VexloKidney::DoEvents(animation::AnimationState& state) {
  SDL_Event event;
  while (!ended_ && SDL_PollEvent(&event) != 0) {
    handle_window_event(event);
    input::deliver_until_ended(translate(event, scale_).events(), state, *this);
  }
  desktop::after_window_work();
}

void VexloKidney::handle_window_event(const SDL_Event& event) {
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
    case SDL_MOUSEBUTTONDOWN:
      // Without a window manager nobody else gives the window the keyboard; a click on it must.
      if (event.button.button == SDL_BUTTON_LEFT &&
          (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) == 0) {
        SDL_SetWindowInputFocus(window_.get());
      }
      break;
    default:
      break;
  }
}

}  // namespace app
