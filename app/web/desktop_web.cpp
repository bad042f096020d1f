// The desktop in a web page: SDL's emscripten driver draws into the page's canvas, and the page
// (web/) shows the caption, failures and the end of the run. The loop hands control back to the
// browser where it has not had it for a few milliseconds and while it waits for the next refresh
// (Asyncify), so the page stays alive around the program's own busy pause; while the page is
// hidden, the loop waits.
#include <emscripten.h>

#include <string>

#include "bitmap_screen.h"
#include "desktop.h"

namespace {

// The page's side: what it handed the program as `page` (web/loading.js).
EM_JS(void, page_show_caption, (const char* text), { Module.page.showCaption(UTF8ToString(text)); });
EM_JS(void, page_show_failure, (const char* text), { Module.page.showFailure(UTF8ToString(text)); });

// Whether the page is hidden (another tab in front, the browser minimised). Some browsers still
// give a hidden page a paint a second, which would let the program present and run its counted
// pause to no one: it waits instead, until the page shows again.
EM_JS(int, page_is_hidden, (), { return document.hidden ? 1 : 0; });
EM_ASYNC_JS(void, wait_until_page_shows, (), {
  await new Promise(function(resolve) {
    function shown() {
      if (document.hidden) return;
      document.removeEventListener("visibilitychange", shown);
      resolve();
    }
    document.addEventListener("visibilitychange", shown);
    shown();
  });
});

// Returns to the browser until it next paints the page (its display refresh, as the page sees it:
// slower than the display's on a busy machine or where the browser paints in software).
EM_ASYNC_JS(void, wait_for_animation_frame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

// Each return to the browser costs the program its whole stack, unwound and wound again
// (Asyncify): a processor of a low-end phone spent a good part of a frame on them. So the
// program hands the browser control where it has not had it for a moment, not at every chance:
// at the fastest pace it already has it at each picture, while it waits for the next paint.
constexpr std::chrono::milliseconds kLongestHold{4};
std::chrono::steady_clock::time_point g_browser_had_control_at{};
void browser_had_control() { g_browser_had_control_at = std::chrono::steady_clock::now(); }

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

// SDL's window is the page's canvas.
std::unique_ptr<ProgramWindow> own_window(decode::JpegDecoder& /*decoder*/) { return nullptr; }

// SDL's canvas at the page's own size: the page scales it by whole device pixels itself, sharp.
Uint32 window_flags() { return 0; }

// Bitmaps the browser keeps, drawn on the canvas: no picture's pixels pass through JavaScript.
std::unique_ptr<Screen> own_screen(SDL_Window* /*window*/, decode::JpegDecoder& decoder) {
  return std::make_unique<web::BitmapScreen>(decoder);
}

// The page scales the canvas by whole device pixels itself, sharp.
int window_scale(SDL_Window* /*window*/) { return 1; }

// The page is the program's one monitor.
std::optional<Area> pointer_monitor(SDL_Window* /*window*/) { return std::nullopt; }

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
void picture_presented() {
  wait_for_animation_frame();
  browser_had_control();
}

// SDL's failures in a page are its aborts, which the page says itself.
void throw_if_display_failed() {}

// A page has no window manager.
void follow_frame() {}

void give_host_its_turn() {
  if (page_is_hidden() != 0) {
    wait_until_page_shows();
    browser_had_control();
  }
  if (std::chrono::steady_clock::now() - g_browser_had_control_at >= kLongestHold) {
    emscripten_sleep(0);
    browser_had_control();
  }
}

void sleep_until(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    give_host_its_turn();
    return;
  }
  emscripten_sleep(static_cast<unsigned int>(left.count()));
  browser_had_control();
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
