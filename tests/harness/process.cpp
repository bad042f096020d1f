/*
 * Starts child processes for the tests: spawn forks and execs with a built environment, output_of
 * collects a short command's standard output under a timeout, and ViewerProcess keeps the viewer's
 * standard error in a non-blocking pipe. Each poll drains the pipe before asking waitpid whether
 * the child has ended.
 */
#include "process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <string_view>

#include "wait.h"

namespace harness {
namespace {

// Reads until end of file or an error; on the non-blocking pipes used here an empty pipe fails at
// once, so it returns while the child still runs.
void drain(int fd, std::string& into) {
  char buffer[4096];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string_view name_of(std::string_view variable) { return variable.substr(0, variable.find('=')); }

}  // namespace

std::vector<std::string> environment_for(const std::string& display_name,
                                         const std::vector<std::string>& unset,
                                         const std::vector<std::string>& set) {
  std::vector<std::string> env;
  // DISPLAY is always dropped from the inherited environment, with the unset names and any name
  // set gives, so set's entries replace inherited ones and an empty display_name leaves DISPLAY
  // out.
  const auto replaced = [&](std::string_view name) {
    return name == "DISPLAY" || std::find(unset.begin(), unset.end(), name) != unset.end() ||
           std::any_of(set.begin(), set.end(), [&](const std::string& s) { return name_of(s) == name; });
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (!replaced(name_of(variable))) env.emplace_back(variable);
  }
  if (!display_name.empty()) env.push_back("DISPLAY=" + display_name);
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::function<void()>& prepare) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Taken before fork so the child can tell whether its parent died before the death signal was
  // armed: then getppid differs and it exits.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // prepare runs in the child after fork, so it changes only the child's descriptors and limits.
    prepare();
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

void redirect_to_null(int fd) {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, fd);
  close(null);
}

pid_t spawn_quiet(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  return spawn(argv, env, [] {
    redirect_to_null(STDOUT_FILENO);
    redirect_to_null(STDERR_FILENO);
  });
}

void end_child(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

Output output_of(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 std::chrono::milliseconds timeout) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = spawn(argv, env, [&] {
    dup2(fds[1], STDOUT_FILENO);
    redirect_to_null(STDIN_FILENO);
    redirect_to_null(STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
  });
  // The parent's copy of the write end must close, or the pipe would never reach end of file.
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  Output output{"", -1};
  const bool ended = wait_until(
      [&] {
        drain(fds[0], output.text);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        // Drained again after reaping, for output written between the first drain and the exit.
        drain(fds[0], output.text);
        // A death by signal is reported as 128 plus its number: SIGKILL gives 137.
        output.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeout);
  close(fds[0]);
  if (!ended) {
    // Killed and reaped before throwing, so no zombie stays behind.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error(argv[0] + " did not end within its time");
  }
  return output;
}

ViewerProcess::ViewerProcess(const std::vector<std::string>& command, const std::string& display_name,
                             const ViewerOptions& options) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv = command;
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  pid_ = spawn(argv, environment_for(display_name, options.unset_variables, options.set_variables), [&] {
    for (const ResourceLimit& limit : options.limits) {
      // Soft and hard limits are both set, so the viewer cannot raise its limit again.
      const rlimit both{limit.value, limit.value};
      setrlimit(static_cast<__rlimit_resource>(limit.resource), &both);
    }
    dup2(fds[1], STDERR_FILENO);
    redirect_to_null(STDOUT_FILENO);
    redirect_to_null(STDIN_FILENO);
    // Only the three standard descriptors go on: whatever else the harness's own starter left
    // open (ctest's pipes) would count against a limit on open files.
    close_range(3, ~0U, 0);
  });
  close(fds[1]);
  stderr_fd_ = fds[0];
  fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
}

ViewerProcess::~ViewerProcess() {
  // Only a child whose status is still uncollected is killed; a reaped id may already belong to
  // another process.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

std::optional<int> ViewerProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  // The status is kept once collected; on timeout nullopt is returned.
  if (status_) return status_;
  wait_until(
      [this] {
        int status = 0;
        drain(stderr_fd_, stderr_);
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_.has_value();
      },
      timeout);
  return status_;
}

std::string ViewerProcess::stderr_text() {
  // Returns all text so far, not just the new part, so tests take substr from an earlier size.
  drain(stderr_fd_, stderr_);
  return stderr_;
}

}  // namespace harness
