/*
 * Starts weston with its headless back end on a fixed socket name inside a new private runtime
 * folder, then waits until the socket's lock file and the socket itself both exist. Clients reach
 * it through the two variables client_variables builds from the same name and folder. The
 * destructor, and a start that times out, end weston through end_child and delete the folder with
 * everything in it.
 */
#include "weston_compositor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "process.h"
#include "wait.h"

namespace harness {
namespace {

constexpr const char* kWaylandDisplay = "wayland-1";

}  // namespace

WestonCompositor::WestonCompositor() {
  // mkdtemp replaces the trailing XXXXXX in place, so each instance gets its own folder and the
  // fixed socket name cannot clash.
  char runtime_template[] = "/tmp/vexlo-weston-XXXXXX";
  if (mkdtemp(runtime_template) == nullptr) throw std::runtime_error("cannot make weston's runtime folder");
  runtime_dir_ = runtime_template;
  pid_ = spawn_quiet({"weston", "--backend=headless-backend.so", std::string("--socket=") + kWaylandDisplay,
                      "--idle-time=0"},
                     {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_dir_});
  // Both files must exist: the lock alone can appear before the socket is listening.
  const bool ready = wait_until(
      [&] {
        std::error_code error;
        return std::filesystem::exists(runtime_dir_ + "/" + kWaylandDisplay + ".lock", error) &&
               std::filesystem::exists(runtime_dir_ + "/" + kWaylandDisplay, error);
      },
      std::chrono::seconds(30));
  if (!ready) {
    stop();
    throw std::runtime_error("weston did not start (is Debian's package weston installed?)");
  }
}

WestonCompositor::~WestonCompositor() { stop(); }

void WestonCompositor::stop() {
  end_child(pid_);
  std::error_code error;
  std::filesystem::remove_all(runtime_dir_, error);
}

std::vector<std::string> WestonCompositor::client_variables() const {
  return {std::string("WAYLAND_DISPLAY=") + kWaylandDisplay, "XDG_RUNTIME_DIR=" + runtime_dir_};
}

}  // namespace harness
