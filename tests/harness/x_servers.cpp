#include "x_servers.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string_view>

#include "process.h"
#include "wait.h"
#include "window_tree.h"
#include "x_client.h"

namespace harness {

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

XvfbServer::~XvfbServer() { end_child(pid_); }

namespace {

// A configuration file of the harness's own, in a private folder, or empty where the window
// manager's own will do: i3 wants one (it reads a missing one as of its old format), naming the
// server's built-in font, as nothing else is sure to be installed.
std::string write_configuration(WindowManagerKind kind) {
  if (kind != WindowManagerKind::kI3) return "";
  constexpr std::string_view kI3Configuration = "# i3 config file (v4)\nfont fixed\n";
  char path[] = "/tmp/vexlo-wm-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot write a window manager's configuration");
  const bool written = write(fd, kI3Configuration.data(), kI3Configuration.size()) ==
                       static_cast<ssize_t>(kI3Configuration.size());
  close(fd);
  if (!written) throw std::runtime_error("cannot write a window manager's configuration");
  return path;
}

std::vector<std::string> command_of(WindowManagerKind kind, const std::string& config_path) {
  switch (kind) {
    case WindowManagerKind::kTwm:
      return {"twm"};
    case WindowManagerKind::kI3:
      return {"i3", "-c", config_path};
    case WindowManagerKind::kOpenbox:
      break;
  }
  return {"openbox"};
}

// The screen's work area as _NET_WORKAREA gives it for the first desktop; empty without one.
std::vector<long> work_area(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> area;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), 0,
                         4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 4) {
    const auto* items = reinterpret_cast<const long*>(data);
    area.assign(items, items + 4);
  }
  if (data != nullptr) XFree(data);
  return area;
}

}  // namespace

const char* name_of(WindowManagerKind kind) {
  switch (kind) {
    case WindowManagerKind::kTwm:
      return "twm";
    case WindowManagerKind::kI3:
      return "i3";
    case WindowManagerKind::kOpenbox:
      break;
  }
  return "openbox";
}

WindowManager::WindowManager(const std::string& display_name, WindowManagerKind kind)
    : kind_(kind), config_path_(write_configuration(kind)) {
  // twm from a home without a .twmrc, so that it runs as its system's configuration has it.
  const std::vector<std::string> home = kind == WindowManagerKind::kTwm
                                            ? std::vector<std::string>{"HOME=/nonexistent"}
                                            : std::vector<std::string>{};
  pid_ = spawn_quiet(command_of(kind, config_path_), environment_for(display_name, {}, home));
  // A window manager claims the screen before it is ready to manage new windows, so readiness
  // is a window of our own mapped and framed by it. It asks for its place, as programs do, so
  // that no window manager waits for the user to place it.
  XClient client(display_name);
  Display* display = client.display();
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XSizeHints hints{};
  hints.flags = USPosition;
  XSetWMNormalHints(display, probe, &hints);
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
    if (!config_path_.empty()) unlink(config_path_.c_str());
    throw std::runtime_error(std::string(name_of(kind)) + " did not start managing windows");
  }
}

WindowManager::Busy::Busy(pid_t pid, int stopped_ms, int period_ms)
    : pid_(pid), turns_([pid, stopped_ms, period_ms](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
          kill(pid, SIGSTOP);
          std::this_thread::sleep_for(std::chrono::milliseconds(stopped_ms));
          kill(pid, SIGCONT);
          std::this_thread::sleep_for(std::chrono::milliseconds(period_ms - stopped_ms));
        }
      }) {}

WindowManager::Busy::~Busy() {
  turns_.request_stop();
  turns_.join();
  kill(pid_, SIGCONT);
}

WindowManager::~WindowManager() {
  end_child(pid_);
  if (!config_path_.empty()) unlink(config_path_.c_str());
}

Panel::Panel(const std::string& display_name, WindowManagerKind kind, int height_px)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("the panel cannot connect to " + display_name);
  const Window root = DefaultRootWindow(display_);
  const long width_px = DisplayWidth(display_, DefaultScreen(display_));
  const long screen_height_px = DisplayHeight(display_, DefaultScreen(display_));
  const bool managed = kind == WindowManagerKind::kOpenbox;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = managed ? False : True;
  const Window panel =
      XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(width_px), static_cast<unsigned>(height_px),
                    0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
  // left, right, top, bottom, then each side's start and end along its edge
  long strut[12] = {0, 0, height_px, 0, 0, 0, 0, 0, 0, width_px - 1, 0, 0};
  const auto set_strut = [&] {
    XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
  };
  set_strut();
  XSizeHints hints{};
  hints.flags = USPosition;
  XSetWMNormalHints(display_, panel, &hints);
  XMapWindow(display_, panel);
  if (!managed) {
    long area[4] = {0, height_px, width_px, screen_height_px - height_px};
    XChangeProperty(display_, root, XInternAtom(display_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
  }
  XSync(display_, False);
  const auto panel_left_out = [&] {
    const std::vector<long> area = work_area(display_);
    return area.size() == 4 && area[1] == height_px && area[3] == screen_height_px - height_px;
  };
  // Once in about a hundred starts on a busy machine, openbox was seen to keep its work area whole
  // (why is not known): a strut set again has it read the strut again, and where even that is
  // not read, the panel mapped afresh has it manage the panel afresh.
  bool kept = wait_until(panel_left_out, std::chrono::seconds(10));
  if (!kept && managed) {
    set_strut();
    XSync(display_, False);
    kept = wait_until(panel_left_out, std::chrono::seconds(10));
  }
  if (!kept && managed) {
    XUnmapWindow(display_, panel);
    XSync(display_, False);
    XMapWindow(display_, panel);
    XSync(display_, False);
    kept = wait_until(panel_left_out, std::chrono::seconds(10));
  }
  if (!kept) {
    const std::vector<long> area = work_area(display_);
    std::string said = "none";
    if (area.size() == 4) {
      said = std::to_string(area[0]) + "," + std::to_string(area[1]) + " " + std::to_string(area[2]) + "x" +
             std::to_string(area[3]);
    }
    XCloseDisplay(display_);
    throw std::runtime_error(std::string("the work area does not leave out the panel under ") +
                             name_of(kind) + ": it is " + said);
  }
}

Panel::~Panel() { XCloseDisplay(display_); }

}  // namespace harness
