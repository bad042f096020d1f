// The desktop in a web page: SDL's emscripten driver draws into the page's canvas, and the page
// (web/) shows the caption, failures and the end of the run. The loop hands control back to the
// browser at every pump and while it waits for the next refresh (Asyncify), so the page stays
// alive around the program's own busy pause.
#include <emscripten.h>

#include <string>

#include "desktop.h"

namespace {

// The page's side, web/page.js: window.vexloKidney.
EM_JS(void, page_show_caption, (const char* text), { window.vexloKidney.showCaption(UTF8ToString(text)); });
EM_JS(void, page_show_failure, (const char* text), { window.vexloKidney.showFailure(UTF8ToString(text)); });

// Returns to the browser until it next paints the page (its display refresh, as the page sees it:
// slower than the display's on a busy machine or where the browser paints in software).
EM_ASYNC_JS(void, wait_for_animation_frame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

}  // namespace

namespace app::desktop {

void prepare_process() noexcept {}

// The page starts the program with no arguments: its standard output is the browser's console.
bool prepare_text_output() noexcept { return true; }

bool show_text(std::string_view /*text*/) noexcept { return false; }

std::string prepare_video() {
  // The program yields itself, where it pumps and paces; SDL must not yield inside a present,
  // where the picture is half handed on.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  return "";
}

// SDL's canvas at the page's own size: the page scales it by whole device pixels itself, sharp.
Uint32 window_flags() { return 0; }

// SDL's window surface serves (the canvas).
std::unique_ptr<WindowPixels> own_window_pixels(SDL_Window* /*window*/) { return nullptr; }

// The page scales the canvas by whole device pixels itself, sharp.
int window_scale(SDL_Window* /*window*/) { return 1; }

// A page has no window manager: the picture sits in the page, framed by nothing.
WindowFrame window_frame(SDL_Window* /*window*/) { return {}; }

// Each page shows its own copy where the page puts it.
int copy_number(SDL_Window* /*window*/) { return 0; }

void place_frame(SDL_Window* /*window*/, int /*x_px*/, int /*y_px*/) {}

void window_created(SDL_Window* window) { page_show_caption(SDL_GetWindowTitle(window)); }

void window_shown(SDL_Window* /*window*/, const std::optional<FramePlacement>& /*placement*/) {}

// A picture reaches the screen when the browser next paints the page, which may be less often
// than the display refreshes (a busy machine, a browser painting in software): the next one
// waits for that paint, or it would replace this one unseen.
void picture_presented() { wait_for_animation_frame(); }

void after_window_work() { emscripten_sleep(0); }

void sleep_until(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  emscripten_sleep(left.count() > 0 ? static_cast<unsigned int>(left.count()) : 0U);
}

int display_depth_bits(SDL_Window* /*window*/) { return 0; }

void report_failure(std::string_view message) noexcept {
  try {
    page_show_failure(std::string(message).c_str());
  } catch (...) {
    // No memory to copy the message: stderr (the browser's console) has it already.
  }
}

}  // namespace app::desktop
