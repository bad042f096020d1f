#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace xharness {
namespace {

// This process's environment with DISPLAY set to display_name and `unset` taken out.
std::vector<std::string> viewer_environment(const std::string& display_name,
                                            const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const std::string_view name = variable.substr(0, variable.find('='));
    if (name != "DISPLAY" && std::find(unset.begin(), unset.end(), name) == unset.end()) {
      env.emplace_back(variable);
    }
  }
  if (!display_name.empty()) env.push_back("DISPLAY=" + display_name);
  return env;
}

// Starts argv with env; in the child, `prepare` runs just before exec (to set up descriptors).
// The child is killed if this test process dies first, so no viewer or server outlives a crash.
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
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    prepare();
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

std::vector<std::string> current_environment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  return env;
}

void redirect_to_null(int fd) {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, fd);
  close(null);
}

// Other clients' windows can vanish between listing and asking about them; such errors are
// expected here and must not end the test process (Xlib's default handler exits).
int ignore_x_error(Display* /*unused*/, XErrorEvent* /*unused*/) { return 0; }

// One colour channel of a pixel value, scaled from its width in the visual (5, 6, 8 or 10 bits)
// to 8 bits, rounded.
std::uint32_t to_8bit(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1U) == 0) ++shift;
  const unsigned long largest = mask >> shift;
  return static_cast<std::uint32_t>((((value & mask) >> shift) * 255 + largest / 2) / largest);
}

void drain(int fd, std::string& into) {
  char buffer[4096];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::microseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

XvfbServer::XvfbServer(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // -noreset: without a window manager holding a connection, the server would otherwise reset
  // whenever the last client leaves, between one viewer and the next.
  const std::vector<std::string> argv = {
      "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-noreset", "-nolisten", "tcp"};
  pid_ = spawn(argv, current_environment(), [&] {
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
  pid_ = spawn({"openbox"}, viewer_environment(display_name, {}), [] {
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
        Window root_return = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, probe, &root_return, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        return parent != root;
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

ViewerProcess::ViewerProcess(const std::string& executable, const std::string& display_name,
                             const ViewerOptions& options) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{executable};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  pid_ = spawn(argv, viewer_environment(display_name, options.unset_variables), [&] {
    if (options.address_space_limit_bytes != 0) {
      const rlimit limit{options.address_space_limit_bytes, options.address_space_limit_bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    dup2(fds[1], STDERR_FILENO);
    redirect_to_null(STDOUT_FILENO);
    redirect_to_null(STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
  });
  close(fds[1]);
  stderr_fd_ = fds[0];
  fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
}

ViewerProcess::~ViewerProcess() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

std::optional<int> ViewerProcess::wait_for_exit(std::chrono::milliseconds timeout) {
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
  drain(stderr_fd_, stderr_);
  return stderr_;
}

XClient::XClient(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + display_name);
  XSetErrorHandler(ignore_x_error);
}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<Window> XClient::windows_of(pid_t pid) {
  std::vector<Window> found;
  collect_windows_of(pid, DefaultRootWindow(display_), 3, found);
  return found;
}

void XClient::collect_windows_of(pid_t pid, Window parent, int depth, std::vector<Window>& found) {
  const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
  Window root_return = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, parent, &root_return, &parent_return, &children, &count) == 0) return;
  for (unsigned int i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool has_pid = false;
    if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
      has_pid = items == 1;
      if (has_pid && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
        found.push_back(children[i]);
      }
      XFree(data);
    }
    // A window manager's frames hold the clients' windows a level or two down.
    if (!has_pid && depth > 1) collect_windows_of(pid, children[i], depth - 1, found);
  }
  if (children != nullptr) XFree(children);
}

Window XClient::wait_for_window(pid_t pid, std::chrono::milliseconds timeout) {
  Window window = None;
  wait_until(
      [&] {
        for (Window w : windows_of(pid)) {
          XWindowAttributes attributes;
          if (XGetWindowAttributes(display_, w, &attributes) != 0 && attributes.map_state == IsViewable) {
            window = w;
            return true;
          }
        }
        return false;
      },
      timeout);
  return window;
}

std::string XClient::caption(Window window) {
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  const Atom net_wm_name = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display_, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    text.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return text;
}

std::pair<int, int> XClient::size(Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {0, 0};
  return {attributes.width, attributes.height};
}

XRectangle XClient::outer_geometry(Window window) {
  // Walk up to the child of the root window: the frame a window manager put around `window`.
  Window top = window;
  while (true) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, top, &root, &parent, &children, &count) == 0) return {};
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) break;
    top = parent;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, top, &attributes) == 0) return {};
  return {static_cast<short>(attributes.x), static_cast<short>(attributes.y),
          static_cast<unsigned short>(attributes.width + 2 * attributes.border_width),
          static_cast<unsigned short>(attributes.height + 2 * attributes.border_width)};
}

std::vector<std::uint32_t> XClient::capture(Window window, int width, int height) {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const bool plain_24bit = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                           image->blue_mask == 0xFF;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) *
                                                                               image->bytes_per_line);
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = 0;
      if (plain_24bit) {
        rgb = row[x] & 0xFFFFFFU;
      } else {
        const unsigned long value = XGetPixel(image, x, y);
        rgb = (to_8bit(value, image->red_mask) << 16) | (to_8bit(value, image->green_mask) << 8) |
              to_8bit(value, image->blue_mask);
      }
      pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) + static_cast<std::size_t>(x)] =
          rgb;
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool XClient::has_focus(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == window;
}

void XClient::focus(Window window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

void XClient::key(const std::string& keysym_name, bool with_shift) {
  const KeySym keysym = XStringToKeysym(keysym_name.c_str());
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  if (code == 0 || shift == 0) throw std::runtime_error("no key for " + keysym_name);
  if (with_shift) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (with_shift) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  XSync(display_, False);
}

void XClient::move_pointer(Window window, int client_x, int client_y) {
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), client_x, client_y, &root_x, &root_y,
                        &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
  XSync(display_, False);
}

void XClient::click(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  XSync(display_, False);
}

void XClient::double_click(int button) {
  // Both presses reach the server within a few milliseconds: well inside any double-click time.
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  XSync(display_, False);
}

void XClient::destroy(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void XClient::close_by_window_manager(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

}  // namespace xharness
