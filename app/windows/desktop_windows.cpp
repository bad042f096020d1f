// The desktop on Windows: SDL's own window system support does nearly everything; this file adds
// the program's icon, the display's scale, error boxes, a console for --help, and presents that
// reach the screen at once.
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "desktop.h"
#include "placement.h"

namespace app::desktop {

void prepare_process() noexcept {
  // Failures are the program's to report, in its own box: no system dialogs about them.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

bool prepare_text_output() noexcept {
  // A windowed program has no standard output or error unless its starter redirected them;
  // started from a console, it writes to that console. Started from Explorer, it has neither.
  const auto usable = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  const bool output = usable(STD_OUTPUT_HANDLE);
  const bool error = usable(STD_ERROR_HANDLE);
  if (output && error) return true;
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return output;
  std::FILE* reopened = nullptr;
  return (output || freopen_s(&reopened, "CONOUT$", "w", stdout) == 0) &&
         (error || freopen_s(&reopened, "CONOUT$", "w", stderr) == 0);
}

bool show_text(std::string_view text) noexcept {
  try {
    const std::string copy(text);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "vexlo-kidney", copy.c_str(), nullptr) == 0;
  } catch (...) {
    return false;  // no memory to copy the text
  }
}

std::string prepare_video() {
  // The window class takes the program's icon, resource 1 (vexlo-kidney.rc), at the sizes the
  // title bar and the taskbar want.
  SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
  SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, "1");
  // The program scales itself by whole numbers, sharp; Windows would otherwise stretch the
  // window's pixels, blurred, on a display above 96 dots per inch.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "system");
  return "";
}

// SDL's window serves: Windows draws into its bitmap without OpenGL.
std::unique_ptr<ProgramWindow> own_window(decode::JpegDecoder& /*decoder*/) { return nullptr; }

Uint32 window_flags() { return 0; }

// SDL's window surface serves.
std::unique_ptr<Screen> own_screen(SDL_Window* /*window*/, decode::JpegDecoder& /*decoder*/) {
  return nullptr;
}

int window_scale(SDL_Window* window) {
  float horizontal_dpi = 0.0F;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &horizontal_dpi, nullptr) != 0) return 1;
  return scale_for_dots_per_inch(static_cast<int>(horizontal_dpi));
}

// SDL lists each monitor as a display of its own.
std::optional<Area> pointer_monitor(SDL_Window* /*window*/) { return std::nullopt; }

// SDL places the window itself on this system: its own position request accounts for the frame.
WindowFrame window_frame(SDL_Window* /*window*/) { return {}; }

int copy_number(SDL_Window* /*window*/) {
  // Each copy holds the first free one of a row of named mutexes for its lifetime: the system
  // frees a copy's mutex when it ends. Never closed: the handle is the claim.
  for (int number = 0; number < kMostCopies; ++number) {
    const std::string name = "Local\\vexlo-kidney-copy-" + std::to_string(number);
    const HANDLE claim = CreateMutexA(nullptr, FALSE, name.c_str());
    if (claim == nullptr) return 0;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return number;
    CloseHandle(claim);
  }
  return kMostCopies;
}

void place_frame(SDL_Window* /*window*/, int /*x_px*/, int /*y_px*/) {}

void window_created(SDL_Window* /*window*/) {}

void window_shown(SDL_Window* /*window*/, const std::optional<FramePlacement>& /*placement*/) {}

void picture_presented() {
  // A zero-time wait for messages, which returns at once: a program that never waits looks busy,
  // and Wine then passes its window's new pixels on to the X server only now and then, so that
  // slides would be skipped on screen.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

void throw_if_display_failed() {}

// Windows places the window where it is asked to, frame and all.
void follow_frame() {}

void give_host_its_turn() {}

void sleep_until(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

int display_depth_bits(SDL_Window* /*window*/) { return 0; }

void report_failure(std::string_view message) noexcept {
  try {
    const std::string text(message);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "vexlo-kidney", text.c_str(), nullptr);
  } catch (...) {
    // No memory to copy the message: stderr has it already.
  }
}

}  // namespace app::desktop
