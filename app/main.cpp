// vexlo-kidney: shows the kidney-cam slide loop in one window and lets the keyboard and the
// mouse drive it. Exit status 0 when the user quits (or an end signal ends it), 1 on any
// failure, which is written to stderr in one line and shown in the desktop's way, 2 for an
// argument it does not take.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "animation_state.h"
#include "command_line.h"
#include "cycle.h"
#include "desktop.h"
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

// Says what was refused and how the program is started, on stderr or, where there is none to
// read (a Windows program started from Explorer), in the desktop's error box; opens no window.
int refuse(const std::string& refusal) {
  const std::string message = "vexlo-kidney: " + refusal + "\n" + std::string(app::usage_line()) + "\n";
  if (app::desktop::prepare_text_output()) {
    std::fputs(message.c_str(), stderr);
  } else {
    app::desktop::report_failure(message);
  }
  return app::kRefusedStatus;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine command =
      app::read_command_line(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
  if (command.refusal) return refuse(*command.refusal);
  if (command.text) {
    if (!app::desktop::prepare_text_output()) return app::desktop::show_text(*command.text) ? 0 : 1;
    return print(*command.text);
  }
  app::desktop::prepare_process();
  try {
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
