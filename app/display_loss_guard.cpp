#include "display_loss_guard.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

namespace app {
namespace {

// Everything the handler touches is prepared here beforehand: inside it only
// async-signal-safe calls run (socket, connect, close, nanosleep, write, sigaction, _exit).
struct GuardState {
  sockaddr_un abstract_socket{};  // Linux servers also listen in the abstract namespace
  socklen_t abstract_length = 0;
  sockaddr_un path_socket{};
  socklen_t path_length = 0;
  char message[128]{};
  std::size_t message_length = 0;
  struct sigaction previous_segv {};
  struct sigaction previous_bus {};
  struct sigaction previous_pipe {};
};
GuardState guard_state;

constexpr int kReachRetries = 100;
constexpr timespec kReachRetryDelay{0, 20'000'000};  // 100 × 20 ms: two seconds in all

bool accepts_connections(const sockaddr_un& address, socklen_t length) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // cannot tell: let the fault take its course
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return connected;
}

bool server_gone() {
  for (int attempt = 0; attempt < kReachRetries; ++attempt) {
    if (!accepts_connections(guard_state.abstract_socket, guard_state.abstract_length) &&
        !accepts_connections(guard_state.path_socket, guard_state.path_length)) {
      return true;
    }
    nanosleep(&kReachRetryDelay, nullptr);
  }
  return false;
}

void on_fault(int signal_number, siginfo_t* info, void* /*context*/) {
  if (server_gone()) {
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, guard_state.message, guard_state.message_length);
    _exit(1);
  }
  sigaction(signal_number, signal_number == SIGSEGV ? &guard_state.previous_segv : &guard_state.previous_bus,
            nullptr);
  // A real fault happens again on return and meets the previous handler; a sent one is resent.
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void set_socket(sockaddr_un& address, socklen_t& length, bool abstract, int display_number) {
  address.sun_family = AF_UNIX;
  char* name = address.sun_path + (abstract ? 1 : 0);  // abstract names start with a zero byte
  const int written = std::snprintf(name, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", display_number);
  // One byte beyond the name either way: the abstract name's leading zero, or the path's end.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + written + 1);
}

// The display number of a local X display name (":0", ":12.1", "unix:3"); nullopt for a
// remote, malformed or empty name, for which no guard is armed.
std::optional<int> local_display_number(std::string_view display_name) {
  if (display_name.starts_with("unix:")) {
    display_name.remove_prefix(4);
  }
  if (!display_name.starts_with(':')) return std::nullopt;
  display_name.remove_prefix(1);
  int number = -1;
  const char* const end = display_name.data() + display_name.size();
  const auto [rest, error] = std::from_chars(display_name.data(), end, number);
  if (error != std::errc() || number < 0) return std::nullopt;
  if (rest != end && *rest != '.') return std::nullopt;  // ":N.S" names a screen of display N
  return number;
}

}  // namespace

DisplayLossGuard::DisplayLossGuard() {
  // A write to a dead server's socket, local or remote, must fail as a lost connection, which
  // Xlib reports, not end the program silently by SIGPIPE.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &guard_state.previous_pipe);

  const char* display_name = std::getenv("DISPLAY");
  if (display_name == nullptr) return;
  const std::optional<int> number = local_display_number(display_name);
  if (!number) return;

  set_socket(guard_state.abstract_socket, guard_state.abstract_length, true, *number);
  set_socket(guard_state.path_socket, guard_state.path_length, false, *number);
  const int length = std::snprintf(guard_state.message, sizeof guard_state.message,
                                   "vexlo-kidney: lost the connection to the display '%s'\n", display_name);
  guard_state.message_length =
      length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof guard_state.message - 1);

  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &guard_state.previous_segv);
  sigaction(SIGBUS, &action, &guard_state.previous_bus);
  armed_ = true;
}

DisplayLossGuard::~DisplayLossGuard() {
  sigaction(SIGPIPE, &guard_state.previous_pipe, nullptr);
  if (!armed_) return;
  sigaction(SIGSEGV, &guard_state.previous_segv, nullptr);
  sigaction(SIGBUS, &guard_state.previous_bus, nullptr);
}

}  // namespace app
