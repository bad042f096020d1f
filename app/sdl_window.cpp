#include "sdl_window.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "caption.h"
#include "desktop.h"
#include "layout.h"
#include "placement.h"
#include "sdl_input.h"

namespace app {
namespace {

WindowPtr create_window() {
  const std::string caption(layout::kCaption);
  // Hidden until its size and place are chosen: a renderer that needs OpenGL makes SDL re-create
  // it.
  WindowPtr window(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    layout::kClientWidthPx, layout::kClientHeightPx,
                                    SDL_WINDOW_HIDDEN | desktop::window_flags()));
  if (!window) fail_with_sdl_error("cannot create the window");
  return window;
}

// A rectangle of SDL's as an area of the display.
Area area_of(const SDL_Rect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

// The monitor a new window goes on, whole, and the part of it that panels and docks leave: the
// one that holds the pointer (as window managers put a new window where the user is), from the
// desktop's own list of monitors where it knows them better than SDL, else from SDL's displays.
// nullopt where SDL cannot tell.
std::optional<FramePlacement> display_areas(SDL_Window* window) {
  std::vector<Area> displays;
  std::vector<Area> usable_areas;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect screen{};
    SDL_Rect usable{};
    if (SDL_GetDisplayBounds(display, &screen) != 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
      continue;
    displays.push_back(area_of(screen));
    usable_areas.push_back(area_of(usable));
  }
  if (displays.empty()) return std::nullopt;
  std::optional<Area> monitor = desktop::pointer_monitor(window);
  if (!monitor) {
    Point pointer{};
    SDL_GetGlobalMouseState(&pointer.x_px, &pointer.y_px);
    monitor = monitor_for_new_window(displays, pointer);
  }
  // The usable part of the display that holds the monitor's middle: a desktop's work area spans
  // the whole display where one display is made of several monitors.
  const Point middle{monitor->x_px + monitor->width_px / 2, monitor->y_px + monitor->height_px / 2};
  const auto holder =
      std::find_if(displays.begin(), displays.end(), [&](const Area& d) { return d.holds(middle); });
  const Area& usable =
      usable_areas[holder == displays.end() ? 0 : static_cast<std::size_t>(holder - displays.begin())];
  return FramePlacement{work_area_on(usable, *monitor), *monitor, 0};
}

}  // namespace

SdlWindow::SdlWindow(decode::JpegDecoder& decoder) {
  // The first click after the window appears is a click, not just a focus change; a button
  // held while the pointer leaves keeps reporting motion beyond the edges.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");

  window_ = create_window();
  std::optional<FramePlacement> placement = display_areas(window_.get());
  // A desktop that wants more pixels for each designed one gets them, where the window still
  // fits the usable area.
  if (placement) {
    scale_ = fitting_scale(desktop::window_scale(window_.get()), placement->work_area.width_px,
                           placement->work_area.height_px, layout::kOuterWidthPx, layout::kOuterHeightPx);
  }
  const int client_width_px = scale_ * layout::kClientWidthPx;
  const int client_height_px = scale_ * layout::kClientHeightPx;
  if (scale_ > 1) SDL_SetWindowSize(window_.get(), client_width_px, client_height_px);
  // Before the window is placed: where drawing needs OpenGL, SDL re-creates the window.
  screen_ = open_screen(window_.get(), decoder, scale_);
  // A later copy steps a caption bar's height across and down from where the first goes.
  if (placement)
    placement->copy_offset_px = desktop::copy_number(window_.get()) * scale_ * layout::kFrameTopPx;
  // A window manager puts the frame, not the client area, where the window asks to be; where it
  // does not tell the frame's size, the frame the window was designed in stands for it. Without
  // one, the client area goes where it would be inside that frame.
  const desktop::WindowFrame frame = desktop::window_frame(window_.get());
  if (placement) {
    const FrameExtents extents =
        frame.extents.value_or(FrameExtents{scale_ * layout::kFrameLeftPx, scale_ * layout::kFrameRightPx,
                                            scale_ * layout::kFrameTopPx, scale_ * layout::kFrameBottomPx});
    const Point at = placement->frame_at(extents.left_px + client_width_px + extents.right_px,
                                         extents.top_px + client_height_px + extents.bottom_px);
    if (frame.managed) {
      desktop::place_frame(window_.get(), at.x_px, at.y_px);
    } else {
      SDL_SetWindowPosition(window_.get(), at.x_px + extents.left_px, at.y_px + extents.top_px);
    }
  }
  desktop::window_created(window_.get());
  SDL_ShowWindow(window_.get());
  desktop::window_shown(window_.get(), frame.managed ? placement : std::nullopt);
  after_work();
  SDL_StartTextInput();
}

bool SdlWindow::poll_event(WindowEvent& event) {
  SDL_Event sdl{};
  while (SDL_PollEvent(&sdl) != 0) {
    switch (sdl.type) {
      case SDL_QUIT:
        event.kind = WindowEvent::Kind::kClose;
        return true;
      case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) {
          event.kind = WindowEvent::Kind::kClose;
          return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          event.kind = WindowEvent::Kind::kResized;
          return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) {
          event.kind = WindowEvent::Kind::kExposed;
          return true;
        }
        continue;
      case SDL_MOUSEBUTTONDOWN:
        // Without a window manager nobody else gives the window the keyboard; a click on it must.
        if (sdl.button.button == SDL_BUTTON_LEFT &&
            (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) == 0) {
          SDL_SetWindowInputFocus(window_.get());
        }
        break;
      default:
        break;
    }
    event.kind = WindowEvent::Kind::kInput;
    event.input = translate(sdl, scale_);
    if (event.input.size() > 0) return true;
  }
  return false;
}

void SdlWindow::after_work() {
  desktop::throw_if_display_failed();
  desktop::follow_frame();
  desktop::give_host_its_turn();
}

void SdlWindow::picture_presented() { desktop::picture_presented(); }

std::chrono::nanoseconds SdlWindow::refresh_interval() const {
  SDL_DisplayMode mode{};
  // Displays that do not say (a virtual X server, for one) are taken to refresh 60 times a second.
  const int hertz =
      SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / hertz;
}

}  // namespace app
