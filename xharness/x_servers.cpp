#include "x_servers.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "process.h"
#include "wait.h"
#include "window_tree.h"
#include "x_client.h"

namespace xharness {

XvfbServer::XvfbServer(const std::vector<std::string>& screens) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // -noreset: without a window manager holding a connection, the server would otherwise reset
  // whenever the last client leaves, between one viewer and the next.
  std::vector<std::string> argv = {"Xvfb",     "-displayfd", std::to_string(fds[1]),
                                   "-noreset", "-nolisten",  "tcp"};
  for (std::size_t screen = 0; screen < screens.size(); ++screen) {
    argv.insert(argv.end(), {"-screen", std::to_string(screen), screens[screen]});
  }
  pid_ = spawn(argv, environment_for(""), [&] {
    close(fds[0]);
    redirect_to_null(STDOUT_FILENO);
    redirect_to_null(STDERR_FILENO);
  });
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
    char c[16];
    const ssize_t got = read(fds[0], c, sizeof c);
    if (got <= 0) break;
    number.append(c, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_name_ = std::string(":").append(number, 0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

WindowManager::WindowManager(const std::string& display_name) {
  pid_ = spawn({"openbox"}, environment_for(display_name), [] {
    redirect_to_null(STDOUT_FILENO);
    redirect_to_null(STDERR_FILENO);
  });
  // A window manager claims the screen before it is ready to manage new windows, so readiness
  // is a window of our own mapped and framed by it.
  XClient client(display_name);
  Display* display = client.display();
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(display, probe);
  XFlush(display);
  const bool ready = wait_until(
      [&] {
        const Window top = top_level_of(display, probe);
        return top != None && top != probe;
      },
      std::chrono::seconds(30));
  XDestroyWindow(display, probe);
  XSync(display, False);
  if (!ready) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("openbox did not start managing windows");
  }
}

WindowManager::~WindowManager() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace xharness
