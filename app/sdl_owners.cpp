#include "sdl_owners.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "desktop.h"

namespace app {

void fail_with_sdl_error(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

SdlVideo::SdlVideo() {
  const std::string display = desktop::prepare_video();
  // The window's pixels go to the display directly, never through OpenGL: on machines whose GL
  // is a software rasteriser that costs tens of megabytes and milliseconds.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The end signals end the program at once from the desktop's own handlers, even while SDL
  // waits on a display that does not answer; SDL's would only queue a quit event nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  const std::string cannot_open =
      display.empty() ? std::string("cannot open a display") : "cannot open the display '" + display + "'";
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
