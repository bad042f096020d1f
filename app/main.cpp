// vexlo-kidney: shows the kidney-cam slide loop in one window and lets the keyboard and the
// mouse drive it. Exit status 0 when the user quits (or an end signal ends it), 1 on any
// failure, which is written to stderr in one line and shown in the desktop's way.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "animation_state.h"
#include "command_line.h"
#include "cycle.h"
#include "desktop.h"
#include "sdl_owners.h"
#include "vexlo_kidney.h"

namespace {

void report(const char* what) {
  std::fprintf(stderr, "vexlo-kidney: %s\n", what);
  app::desktop::report_failure(what);
}

// Prints the text --help or --version asked for; status 1, with a line saying why, if it cannot.
int print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vexlo-kidney: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<std::string_view> text =
          app::text_asked_for(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0))) {
    if (!app::desktop::prepare_text_output()) return app::desktop::show_text(*text) ? 0 : 1;
    return print(*text);
  }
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
