#include "sdl_owners.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "desktop.h"
#include "video_driver.h"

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

  // A driver the user names is the first suspect when video cannot start, not the display.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string asked_driver = asked != nullptr ? asked : "";
  const std::string named_driver = "the video driver '" + asked_driver + "' that SDL_VIDEODRIVER names";
  if (!asked_driver.empty()) {
    std::vector<std::string_view> drivers(static_cast<std::size_t>(std::max(SDL_GetNumVideoDrivers(), 0)));
    for (std::size_t i = 0; i < drivers.size(); ++i) drivers[i] = SDL_GetVideoDriver(static_cast<int>(i));
    if (!names_a_video_driver(asked_driver, drivers)) {
      std::string known;
      for (const std::string_view driver : drivers) known.append(known.empty() ? "" : ", ").append(driver);
      throw std::runtime_error(named_driver + " does not exist (there are " + known + ")");
    }
  }
  const std::string cannot_open = !asked_driver.empty() ? named_driver + " cannot start"
                                  : display.empty()     ? std::string("cannot open a display")
                                                        : "cannot open the display '" + display + "'";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(cannot_open + ": " + SDL_GetError());
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    // A driver that shows nothing: asked for, or fallen through to where the display named was
    // not reachable.
    SDL_Quit();
    throw std::runtime_error(asked_driver.empty() ? cannot_open : named_driver + " shows no window");
  }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

}  // namespace app
