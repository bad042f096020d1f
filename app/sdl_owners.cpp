#include "sdl_owners.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

void fail_with_sdl_error(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

SdlVideo::SdlVideo() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Without either variable there is no desktop to show a window on; saying so beats the
  // back ends' own complaints about missing sockets and runtime folders.
  if (display == nullptr && wayland == nullptr) {
    throw std::runtime_error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  // With DISPLAY set, X11 is the only driver worth trying: when its server does not answer,
  // probing Wayland as well would only add libwayland's own complaints to ours. The user's
  // SDL_VIDEODRIVER still wins over this, as over every hint below.
  if (display != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The window's pixels go to the server directly (shared memory), never through OpenGL: on
  // machines whose GL is a software rasteriser that costs tens of megabytes and milliseconds.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM end the program at once from main's handlers, even while SDL waits on a
  // server that does not answer; SDL's own would only queue a quit event nobody reads then.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  // SDL opens Xlib's input method in the user's locale, and in a UTF-8 locale Xlib then parses
  // thousands of compose sequences: about a sixth of the whole start-up. The keys this program
  // reads are all ASCII, which every locale types alike, and no text of ours depends on the
  // locale, so the process runs in the C locale.
  setenv("LC_ALL", "C", 1);

  const std::string cannot_open =
      std::string("cannot open the display '") + (display != nullptr ? display : wayland) + "'";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(cannot_open + ": " + SDL_GetError());
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    // SDL fell through to a driver that shows nothing: the display named was not reachable.
    SDL_Quit();
    throw std::runtime_error(cannot_open);
  }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

}  // namespace app
