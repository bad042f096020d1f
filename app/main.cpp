// vexlo-kidney: shows the kidney-cam slide loop in one window and lets the keyboard and the
// mouse drive it. Exit status 0 when the user quits (or an end signal ends it), 1 on any
// failure, which is written to stderr in one line and shown in the desktop's way.
#include <cstdio>
#include <exception>
#include <new>

#include "animation_state.h"
#include "cycle.h"
#include "desktop.h"
#include "sdl_owners.h"
#include "vexlo_kidney.h"

namespace {

void report(const char* what) {
  std::fprintf(stderr, "vexlo-kidney: %s\n", what);
  app::desktop::report_failure(what);
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
  app::desktop::prepare_process();
  try {
    const app::SdlVideo video;
    app::VexloKidney window;
    animation::AnimationState state;
    animation::Form_Activate(state, window);
    return 0;
  } catch (const std::bad_alloc&) {
    report("out of memory");
  } catch (const std::exception& error) {
    report(error.what());
  }
  return 1;
}
