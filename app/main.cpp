// vexlo-kidney: shows the kidney-cam slide loop in one window and lets the keyboard and the
// mouse drive it. Takes no arguments; exit status 0 when the user quits (or SIGINT or SIGTERM
// ends it), 1 on any failure.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "cycle.h"
#include "error_dialog.h"
#include "sdl_owners.h"
#include "vexlo_kidney.h"

namespace {

// SIGINT and SIGTERM end the program at once, as quitting does, in every state: also while it
// waits on an X server that does not answer, where no event loop runs to notice a flag. Nothing
// needs tearing down: the server frees the window when the connection closes.
void end_at_once(int /*signal*/) { _exit(0); }

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = end_at_once;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A write to a server that has gone away must fail, so that Xlib reports the lost connection,
  // rather than end the program silently.
  std::signal(SIGPIPE, SIG_IGN);
}

void report(const char* what) {
  std::fprintf(stderr, "vexlo-kidney: %s\n", what);
  app::show_error_dialog(what);
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
  install_signal_handlers();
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
