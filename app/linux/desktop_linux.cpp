// The desktop on Linux: X11 (with extras that SDL does not do) or, without DISPLAY, Wayland.
#include <SDL_syswm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "copies.h"
#include "desktop.h"
#include "desktop_scale.h"
#include "display_name.h"
#include "error_dialog.h"
#include "errors.h"
#include "frame.h"
#include "monitors.h"
#include "native_window.h"
#include "sdl_wayland.h"
#include "startup_notification.h"
#include "window_icon.h"

namespace app::desktop {
namespace {

// The window's frame, followed until it is where the window must be. The one window's, on the one
// thread that makes X calls.
x11::FrameKeeper g_frame_keeper;

// SIGINT and SIGTERM end the program at once, as quitting does, in every state: also while it
// waits on an X server that does not answer, where no event loop runs to notice a flag. Nothing
// needs tearing down: the server frees the window when the connection closes.
void end_at_once(int /*signal*/) { _exit(0); }

// The window system's own window behind an SDL window, where it is of `subsystem`.
std::optional<SDL_SysWMinfo> system_info(SDL_Window* window, SDL_SYSWM_TYPE subsystem) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != subsystem) return std::nullopt;
  return info;
}
std::optional<SDL_SysWMinfo> x11_info(SDL_Window* window) { return system_info(window, SDL_SYSWM_X11); }
std::optional<SDL_SysWMinfo> wayland_info(SDL_Window* window) {
  return system_info(window, SDL_SYSWM_WAYLAND);
}

// `value`, or null where it is empty.
const char* non_empty(const char* value) { return value != nullptr && value[0] != '\0' ? value : nullptr; }

// Without a session bus, libdbus "autolaunches" one through dbus-launch (where dbus-x11 is
// installed): a daemon pair that outlives the program, and that hangs start-up on an X server
// that does not answer. SDL only uses the bus for extras (input methods, screen saver), so where
// there is none to join, it is told there is none instead.
void keep_dbus_from_autolaunching() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    struct stat bus {};
    // libdbus finds the user's bus here by itself.
    if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

void prepare_process() noexcept {
  struct sigaction action {};
  action.sa_handler = end_at_once;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A write to a server that has gone away must fail, so that Xlib reports the lost connection,
  // rather than end the program silently; so must a file grown past the user's limit (the
  // window's shared memory under `ulimit -f`), so that its cause is said.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// A Linux program always has a standard output, though it may be closed (then writing says so).
bool prepare_text_output() noexcept { return true; }

bool show_text(std::string_view /*text*/) noexcept { return false; }

std::string prepare_video() {
  const char* display = non_empty(std::getenv("DISPLAY"));
  const char* wayland = non_empty(std::getenv("WAYLAND_DISPLAY"));
  // Without either variable there is no desktop to show a window on; saying so beats the
  // back ends' own complaints about missing sockets and runtime folders. A variable set but
  // empty names no display either, and is the likelier mistake to point out.
  if (display == nullptr && wayland == nullptr) {
    if (std::getenv("DISPLAY") != nullptr)
      throw std::runtime_error("cannot open a display: DISPLAY is set but empty");
    if (std::getenv("WAYLAND_DISPLAY") != nullptr)
      throw std::runtime_error("cannot open a display: WAYLAND_DISPLAY is set but empty");
    throw std::runtime_error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  if (display != nullptr) {
    const int screen = x11::screen_of(display);
    if (screen < 0) {
      throw std::runtime_error(std::string("cannot open the display '") + display +
                               "': what follows the dot is not a screen number");
    }
    // With DISPLAY set, X11 is the only driver worth trying: when its server does not answer,
    // probing Wayland as well would only add libwayland's own complaints to ours. The user's
    // SDL_VIDEODRIVER still wins over this, as over every hint here.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // SDL lists the monitors of every X screen and puts the window on the first one listed, which
    // is on screen 0 unless another screen has the primary monitor. Without XRandR it lists the
    // named screen alone.
    if (screen > 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    x11::install_error_handlers();
  }
  // SDL opens Xlib's input method in the user's locale, and in a UTF-8 locale Xlib then parses
  // thousands of compose sequences: about a sixth of the whole start-up. The keys this program
  // reads are all ASCII, which every locale types alike, and no text of ours depends on the
  // locale, so the process runs in the C locale.
  setenv("LC_ALL", "C", 1);
  keep_dbus_from_autolaunching();
  if (display == nullptr) wayland::require_seat(wayland);
  return display != nullptr ? display : wayland;
}

// Natively on Wayland (no X display), a window of the program's own: SDL 2.26 would load OpenGL
// for its Wayland window. SDL's is still there for whoever names its driver (SDL_VIDEODRIVER).
std::unique_ptr<ProgramWindow> own_window(decode::JpegDecoder& decoder) {
  const char* wayland = non_empty(std::getenv("WAYLAND_DISPLAY"));
  if (non_empty(std::getenv("DISPLAY")) != nullptr || wayland == nullptr ||
      std::getenv("SDL_VIDEODRIVER") != nullptr)
    return nullptr;
  return std::make_unique<wayland::NativeWindow>(wayland, decoder);
}

Uint32 window_flags() {
  // SDL sizes a Wayland window's pixels at the output's scale only when asked.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland" ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
}

// SDL's window surface serves on X11; on SDL's Wayland window (asked for by name), its renderer.
std::unique_ptr<Screen> own_screen(SDL_Window* /*window*/, decode::JpegDecoder& /*decoder*/) {
  return nullptr;
}

int window_scale(SDL_Window* window) {
  const auto info = x11_info(window);
  return info ? x11::desktop_scale(info->info.x11.display) : 1;
}

std::optional<Area> pointer_monitor(SDL_Window* window) {
  const auto info = x11_info(window);
  return info ? x11::pointer_monitor(info->info.x11.display, info->info.x11.window) : std::nullopt;
}

WindowFrame window_frame(SDL_Window* window) {
  const auto info = x11_info(window);
  if (!info || !x11::window_manager_runs(info->info.x11.display, info->info.x11.window)) return {};
  return {true, x11::request_frame_extents(info->info.x11.display, info->info.x11.window)};
}

int copy_number(SDL_Window* window) {
  const auto info = x11_info(window);
  return info ? x11::claim_copy_number(info->info.x11.display, info->info.x11.window, kMostCopies) : 0;
}

void place_frame(SDL_Window* window, int x_px, int y_px) {
  if (const auto info = x11_info(window))
    x11::move_frame(info->info.x11.display, info->info.x11.window, x_px, y_px);
}

void window_created(SDL_Window* window) {
  if (const auto info = wayland_info(window)) {
    // libwayland's own default where the variable names none.
    const char* name = non_empty(std::getenv("WAYLAND_DISPLAY"));
    wayland::watch_display(info->info.wl.display, name != nullptr ? name : "wayland-0");
  }
  const auto info = x11_info(window);
  if (!info) return;
  x11::watch_window(info->info.x11.window);
  x11::set_window_icon(info->info.x11.display, info->info.x11.window);
  x11::mark_launch(info->info.x11.display, info->info.x11.window);
}

void window_shown(SDL_Window* window, const std::optional<FramePlacement>& placement) {
  if (wayland_info(window)) {
    // A tiling compositor floats a window whose smallest and largest sizes are its own. SDL gives
    // a window that cannot be resized those hints on X11 itself, but on Wayland only when asked
    // once the window is shown: now, before its first picture, when the compositor decides.
    // (Asked on X11, SDL would move the window back to where it first thought it was.)
    int width_px = 0;
    int height_px = 0;
    SDL_GetWindowSize(window, &width_px, &height_px);
    SDL_SetWindowMinimumSize(window, width_px, height_px);
    SDL_SetWindowMaximumSize(window, width_px, height_px);
    return;
  }
  const auto info = x11_info(window);
  if (!info) return;
  x11::complete_launch(info->info.x11.display, info->info.x11.window);
  if (placement) g_frame_keeper = x11::FrameKeeper(info->info.x11.display, info->info.x11.window, *placement);
}

void picture_presented() {}

void throw_if_display_failed() {
  wayland::throw_if_lost();
  x11::throw_if_error();
}

void follow_frame() { g_frame_keeper.follow(); }

// A Linux program has its thread to itself.
void give_host_its_turn() {}

void sleep_until(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

int display_depth_bits(SDL_Window* window) {
  XWindowAttributes attributes{};
  const auto info = x11_info(window);
  if (!info || XGetWindowAttributes(info->info.x11.display, info->info.x11.window, &attributes) == 0)
    return 0;
  return attributes.depth;
}

void report_failure(std::string_view message) noexcept { x11::show_error_dialog(message); }

}  // namespace app::desktop
