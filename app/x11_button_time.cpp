/*
 * Reads an X button event's server time from SDL's raw window-manager message, only where SDL is
 * built with its X11 driver; otherwise it always returns nullopt.
 */
#include "x11_button_time.h"

#include <SDL_syswm.h>

namespace app {

std::optional<std::uint32_t> x11_button_time_ms(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
    const XEvent& event = message->msg.x11.event;
    if (event.type == ButtonPress || event.type == ButtonRelease) {
      return static_cast<std::uint32_t>(event.xbutton.time);
    }
  }
#else
  (void)message;
#endif
  return std::nullopt;
}

}  // namespace app
