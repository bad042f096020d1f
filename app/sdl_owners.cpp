#include "sdl_owners.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

SdlVideo::SdlVideo() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Without either variable there is no desktop to show a window on; saying so beats the
  // back ends' own complaints about missing sockets and runtime folders.
  if (display == nullptr && wayland == nullptr) {
    throw std::runtime_error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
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
