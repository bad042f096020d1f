// Child processes for the harness: started with a chosen environment, never outliving the
// harness, and the viewer among them with its stderr captured.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// This process's environment with DISPLAY set to display_name (left out when empty), the
// variables named in `unset` taken out and the NAME=value entries of `set` put in.
[[nodiscard]] std::vector<std::string> environment_for(const std::string& display_name,
                                                       const std::vector<std::string>& unset = {},
                                                       const std::vector<std::string>& set = {});

// Starts argv[0] (searched on PATH) with `env`; in the child, `prepare` runs just before exec, to
// set up descriptors. The child is killed if this process dies first, so nothing outlives a
// crashed test. Throws std::runtime_error if it cannot fork; a failed exec ends the child with 127.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::function<void()>& prepare);

// Points `fd` at /dev/null (in a child, before exec).
void redirect_to_null(int fd);

// spawn() with the child's stdout and stderr on /dev/null: a server or tool that must not clutter
// the test's output.
pid_t spawn_quiet(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// Asks the child `pid` to end (SIGTERM) and waits for it; sets `pid` to -1. Nothing where `pid`
// is not above 0 (never started, or already ended).
void end_child(pid_t& pid);

// What a short-lived program writes to stdout (its stderr goes nowhere), and its exit status (128 + the
// signal number when a signal ended it). Waits up to `timeout`, then kills it and throws std::runtime_error.
struct Output {
  std::string text;
  int status;
};
Output output_of(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A limit on a resource of the viewer's, as `ulimit` sets it: RLIMIT_AS (bytes of address space),
// RLIMIT_FSIZE (bytes a file may grow to), RLIMIT_NOFILE (open files), and so on.
struct ResourceLimit {
  int resource;
  unsigned long value;
};

// How to start a viewer beyond its display: variables to take out of its environment, or to set
// (NAME=value), limits on its resources, and arguments.
struct ViewerOptions {
  std::vector<std::string> unset_variables{};
  std::vector<std::string> set_variables{};
  std::vector<ResourceLimit> limits{};
  std::vector<std::string> arguments{};
};

// The viewer started on a display (an empty name: with no DISPLAY at all), with stderr
// captured. Killed on destruction if still alive.
class ViewerProcess {
 public:
  // command: the program and the arguments that always go before options.arguments (such as a
  // launcher and the program it launches).
  ViewerProcess(const std::vector<std::string>& command, const std::string& display_name,
                const ViewerOptions& options = {});
  ViewerProcess(const std::string& executable, const std::string& display_name,
                const ViewerOptions& options = {})
      : ViewerProcess(std::vector<std::string>{executable}, display_name, options) {}
  ~ViewerProcess();
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Exit status once the process has ended within `timeout`; nullopt while it still runs.
  // A death by signal gives 128 + the signal number.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  // What the process wrote to stderr so far (complete once it has exited).
  std::string stderr_text();

 private:
  pid_t pid_ = -1;
  int stderr_fd_ = -1;
  std::string stderr_;
  std::optional<int> status_;
};

}  // namespace harness
