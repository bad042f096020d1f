// What the program needs of the desktop it runs on beyond what SDL gives, at the few moments it
// needs it: where one system differs from another. One implementation per system (app/linux,
// app/windows, app/web), chosen when the project is configured (VEXLO_DESKTOP; the system's build
// choices are its app/<system>/system.cmake); the rest of the program never asks which system it
// runs on. (What the animation cycle drives is another seam: animation::Form, in animation/form.h.)
//
// A new system implements every function; where it has nothing to do, it may answer as one with
// nothing to offer (each function says how):
//   must do:       prepare_video, sleep_until
//   may do nothing: prepare_process, window_created, window_shown, picture_presented,
//                   throw_if_display_failed, follow_frame, give_host_its_turn, place_frame (never
//                   called unless window_frame says a window manager places the window),
//                   report_failure (stderr has the message)
//   may answer:    prepare_text_output true (a standard output always there), show_text false,
//                   own_window nullptr (SDL's window serves), window_flags 0, own_screen nullptr,
//                   window_scale 1, pointer_monitor nullopt (SDL's displays serve), window_frame
//                   {} (no window manager), copy_number 0, display_depth_bits 0
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "placement.h"
#include "program_window.h"
#include "screen.h"

namespace app::desktop {

// First thing in main: process-wide settings, such as how the system's end signals end the
// program. Never throws.
void prepare_process() noexcept;

// Before --help or --version print to standard output, or a refused argument to standard error:
// where a windowed program has neither of its own (Windows), it takes the console it was started
// from. Returns false where there is neither a standard output nor a console to take (started
// from a file manager): the text is then for show_text() or report_failure(). Never throws.
[[nodiscard]] bool prepare_text_output() noexcept;

// Shows `text` (--help or --version) in a message box titled with the program's name, and waits
// until the user closes it. Returns false where it cannot show one. Never throws.
bool show_text(std::string_view text) noexcept;

// Just before SDL's video starts: SDL hints and the process environment this system needs.
// Returns the name of the display the window will open on, for messages ("" where the system
// has just one). Throws std::runtime_error when there is no display to open.
[[nodiscard]] std::string prepare_video();

// The system's own window where SDL's costs too much there (native Wayland, where SDL 2.26 loads
// OpenGL for every window): made, captioned and shown, drawing with `decoder` (which outlives
// it). nullptr where SDL's window serves: may answer nullptr. Throws std::runtime_error naming
// what failed.
[[nodiscard]] std::unique_ptr<ProgramWindow> own_window(decode::JpegDecoder& decoder);

// SDL window flags this system's window needs besides SDL_WINDOW_HIDDEN, after SDL's video is
// up: on native Wayland, pixels at the output's scale (SDL_WINDOW_ALLOW_HIGHDPI). May answer 0.
[[nodiscard]] Uint32 window_flags();

// The system's own way to draw in SDL's `window` (created, hidden), where SDL's is not the best
// there: bitmaps the browser keeps in a page. nullptr where SDL's window surface serves: may
// answer nullptr. `decoder` outlives the screen. Throws std::runtime_error naming what failed.
[[nodiscard]] std::unique_ptr<Screen> own_screen(SDL_Window* window, decode::JpegDecoder& decoder);

// The whole number of pixels the desktop wants for each of the window's designed pixels, across
// and down (2 on a desktop set to twice the usual density); 1 when it asks for none. `window`
// exists but is not shown yet.
[[nodiscard]] int window_scale(SDL_Window* window);

// Where the window system knows a display's monitors better than SDL (one X screen made of
// several monitors, which SDL takes for one display): the monitor a new window goes on, the one
// holding the pointer (monitor_for_new_window), as its area on the display in pixels. nullopt
// where SDL's displays serve. `window` exists but is not shown yet.
[[nodiscard]] std::optional<Area> pointer_monitor(SDL_Window* window);

// What frames and places `window` (created, not shown yet): whether a window manager does, and
// the frame it will put around the window where it says so. May wait a moment for the window
// manager's answer: never longer than a tenth of a second, and not at all where it does not
// offer one.
struct WindowFrame {
  bool managed = false;                 // a window manager frames and places the window
  std::optional<FrameExtents> extents;  // its frame, where it told; checked to fit the screen
};
[[nodiscard]] WindowFrame window_frame(SDL_Window* window);

// Which copy of the program this is on its display: 0 for the only one, 1 for a second started
// while the first runs, and so on; the number is free again when its copy ends. 0 where the
// system cannot tell; kMostCopies for every copy beyond that many. `window` exists but is not
// shown yet.
[[nodiscard]] int copy_number(SDL_Window* window);
inline constexpr int kMostCopies = 32;

// Asks that `window` (not shown yet) appear with the outer top-left corner of its frame at
// (x_px, y_px) on the display. Only called where window_frame() says a window manager places it.
void place_frame(SDL_Window* window, int x_px, int y_px);

// The window exists and its drawing is set up, but it is not shown yet: what the window system
// must know before it first shows the window (such as its icon).
void window_created(SDL_Window* window);

// The window is on screen: the desktop's launch feedback can end. Where a window manager placed
// it and its frame is not where `placement` allows (the window manager ignored or misread the
// request), the frame is moved there in the next event pumps (follow_frame), until it has
// been seen there; later moves are the user's. No placement where the display's areas are
// unknown.
void window_shown(SDL_Window* window, const std::optional<FramePlacement>& placement);

// A picture was handed to the window system: whatever it takes for it to reach the screen now.
void picture_presented();

// Waits until `deadline`, the next display refresh, without holding up the system: a plain sleep
// on a desktop, a return to the browser's event loop in a page.
void sleep_until(std::chrono::steady_clock::time_point deadline);

// After each event pump and each present, three jobs of different systems, in this order
// (SdlWindow::after_work):
// Throws std::runtime_error, in the user's terms, for a failure the window system reported
// meanwhile (X11: the window taken away by another program; SDL's Wayland window: the compositor
// gone).
void throw_if_display_failed();
// Moves the frame where window_shown's placement allows it, while it is watched (X11).
void follow_frame();
// Where the program shares its thread with a host (a browser), hands it control where it has not
// had it for a few milliseconds, and waits while the host hides the program.
void give_host_its_turn();

// Bits a pixel of the display the window is on, where SDL cannot tell; 0 when unknown.
[[nodiscard]] int display_depth_bits(SDL_Window* window);

// Tells the user of the failure that ends the program, beyond the line on stderr that main
// writes: in a dialog, or wherever this system shows such things; waits until the user has
// seen it. Never throws.
void report_failure(std::string_view message) noexcept;

}  // namespace app::desktop
