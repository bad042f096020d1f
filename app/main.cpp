// vexlo-kidney: shows the kidney-cam slide loop in one window and lets the keyboard and the
// mouse drive it. Takes no arguments; exit status 0 when the user quits, 1 on any failure.
#include <cstdio>
#include <exception>

#include "cycle.h"
#include "display_loss_guard.h"
#include "first_slide.h"
#include "sdl_owners.h"
#include "vexlo_kidney.h"

int main(int /*argc*/, char** /*argv*/) {
  try {
    const app::DisplayLossGuard display_loss_guard;
    app::FirstSlide first_slide;  // decodes while the window system starts
    const app::SdlVideo video;
    app::VexloKidney window(video, first_slide);
    animation::Form_Activate(window.state(), window);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexlo-kidney: %s\n", error.what());
    // Also where the user is looking; fails harmlessly when there is no display.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "vexlo-kidney", error.what(), nullptr);
    return 1;
  }
}
