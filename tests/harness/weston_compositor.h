// weston with its headless back end, which offers no seat at all: the compositor on which the
// program has nothing to be driven with, for the test that it says so.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace harness {

// weston, for the lifetime of the object, with a runtime folder of its own. Throws
// std::runtime_error if its socket does not appear within a generous timeout.
class WestonCompositor {
 public:
  WestonCompositor();
  ~WestonCompositor();
  WestonCompositor(const WestonCompositor&) = delete;
  WestonCompositor& operator=(const WestonCompositor&) = delete;

  // What a client's environment needs to reach it (NAME=value): WAYLAND_DISPLAY, XDG_RUNTIME_DIR.
  [[nodiscard]] std::vector<std::string> client_variables() const;

 private:
  // Ends weston and removes its runtime folder.
  void stop();

  pid_t pid_ = -1;
  std::string runtime_dir_;
};

}  // namespace harness
