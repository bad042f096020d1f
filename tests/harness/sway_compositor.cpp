#include "sway_compositor.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "process.h"
#include "wait.h"

namespace harness {
namespace {

// The unprivileged user and group sway runs as under root (Debian's nobody and nogroup).
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr const char* kWaylandDisplay = "wayland-1";

// The configuration: one output, nothing but the windows (no bar, no Xwayland), without borders.
constexpr const char* kConfig =
    "default_border none\n"
    "default_floating_border none\n"
    "focus_follows_mouse no\n";
// The program's window floating in the corner, so that its client area is at (0, 0).
constexpr const char* kFloatInTheCorner =
    "for_window [app_id=\"^vexlo-kidney$\"] floating enable, move position 0 0, focus\n";

// The integer after `"name": ` in `text` from `from` on; nullopt where there is none.
std::optional<int> json_integer(const std::string& text, const std::string& name, std::size_t from) {
  const std::string key = "\"" + name + "\": ";
  const std::size_t at = text.find(key, from);
  if (at == std::string::npos) return std::nullopt;
  return std::atoi(text.c_str() + at + key.size());
}

}  // namespace

SwayCompositor::SwayCompositor(Layout layout, int output_scale, int refresh_hz, bool xwayland)
    : output_scale_(output_scale) {
  char runtime_template[] = "/tmp/vexlo-sway-XXXXXX";
  if (mkdtemp(runtime_template) == nullptr) throw std::runtime_error("cannot make sway's runtime folder");
  runtime_dir_ = runtime_template;
  config_path_ = runtime_dir_ + "/config";
  // The output's size in its own units stays the same at any scale.
  std::ofstream(config_path_)
      << "output HEADLESS-1 mode --custom " << kOutputWidth * output_scale << "x"
      << kOutputHeight * output_scale
      << (refresh_hz > 0 ? "@" + std::to_string(refresh_hz) + "Hz" : std::string()) << " position 0 0 scale "
      << output_scale << "\n"
      << kConfig << (layout == Layout::kProgramFloatsInTheCorner ? kFloatInTheCorner : "")
      << (xwayland ? "xwayland force\n"
                     "for_window [class=\"^vexlo-kidney$\"] floating enable, move position 0 0, focus\n"
                     "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/x-display\"'\n"
                   : "xwayland disable\n");
  const bool as_root = geteuid() == 0;
  if (as_root && (chown(runtime_dir_.c_str(), kNobody, kNoGroup) != 0 ||
                  chown(config_path_.c_str(), kNobody, kNoGroup) != 0)) {
    throw std::runtime_error("cannot give sway's runtime folder to the user nobody");
  }
  std::vector<std::string> argv = {"sway", "--config", config_path_};
  if (as_root) {
    argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(kNobody),
                               "--regid=" + std::to_string(kNoGroup), "--clear-groups"});
  }
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_dir_,
                                        "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                        "WLR_LIBINPUT_NO_DEVICES=1"};
  pid_ = spawn_quiet(argv, env);
  const bool ready = wait_until(
      [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_dir_, error)) {
          if (entry.path().filename().string().starts_with("sway-ipc.")) ipc_socket_ = entry.path();
        }
        return !ipc_socket_.empty() && std::filesystem::exists(runtime_dir_ + "/" + kWaylandDisplay, error) &&
               command("nop");
      },
      std::chrono::seconds(30));
  if (!ready) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(runtime_dir_);
    throw std::runtime_error("sway did not start (is Debian's package sway installed?)");
  }
  // A keyboard for the seat, for the compositor's whole life, as a desktop has one. Without it the
  // seat has a keyboard only while a key() runs: each one ends by taking the keyboard away from
  // the clients, and the next key then races a client (busy on a loaded machine) that must first
  // take the new keyboard again; that key is lost.
  keyboard_pid_ = spawn_quiet({"wtype", "-s", "86400000"}, tool_environment());
  const bool has_keyboard = wait_until(
      [&] {
        return output_of({"swaymsg", "--socket", ipc_socket_, "-t", "get_inputs"}, tool_environment())
                   .text.find(R"("type": "keyboard")") != std::string::npos;
      },
      std::chrono::seconds(30));
  if (!has_keyboard) {
    stop();
    throw std::runtime_error("sway's seat did not take a keyboard (is Debian's package wtype installed?)");
  }
}

SwayCompositor::~SwayCompositor() { stop(); }

void SwayCompositor::stop() {
  end_child(keyboard_pid_);
  end_child(pid_);
  std::error_code error;
  std::filesystem::remove_all(runtime_dir_, error);
}

std::vector<std::string> SwayCompositor::client_variables() const {
  return {std::string("WAYLAND_DISPLAY=") + kWaylandDisplay, "XDG_RUNTIME_DIR=" + runtime_dir_};
}

std::vector<std::string> SwayCompositor::tool_environment() const {
  std::vector<std::string> env = client_variables();
  env.insert(env.end(), {"PATH=/usr/bin:/bin", "SWAYSOCK=" + ipc_socket_});
  return env;
}

std::string SwayCompositor::x_display() const {
  std::string display;
  std::ifstream(runtime_dir_ + "/x-display") >> display;
  return display;
}

bool SwayCompositor::command(const std::string& sway_command) const {
  return output_of({"swaymsg", "--socket", ipc_socket_, sway_command}, tool_environment()).status == 0;
}

std::vector<std::uint32_t> SwayCompositor::capture(int x, int y, int width, int height) const {
  // As a plain PPM file: no compression, the quickest look grim gives.
  const std::string path = runtime_dir_ + "/capture.ppm";
  const std::string region = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                             std::to_string(height);
  if (output_of({"grim", "-t", "ppm", "-g", region, path}, tool_environment()).status != 0) return {};
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int file_width = 0;
  int file_height = 0;
  int largest_level = 0;
  file >> magic >> file_width >> file_height >> largest_level;
  file.get();  // the one white space before the pixels
  if (!file || magic != "P6" || file_width != width * output_scale_ ||
      file_height != height * output_scale_ || largest_level != 255)
    return {};
  std::vector<unsigned char> bytes(static_cast<std::size_t>(file_width) *
                                   static_cast<std::size_t>(file_height) * 3);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return {};
  std::vector<std::uint32_t> pixels(bytes.size() / 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] =
        (std::uint32_t{bytes[3 * i]} << 16U) | (std::uint32_t{bytes[3 * i + 1]} << 8U) | bytes[3 * i + 2];
  }
  return pixels;
}

std::optional<SwayCompositor::Rect> SwayCompositor::window_rect(const std::string& app_id) const {
  const std::string tree =
      output_of({"swaymsg", "--socket", ipc_socket_, "-t", "get_tree"}, tool_environment()).text;
  const std::size_t app = tree.find(R"("app_id": ")" + app_id + "\"");
  if (app == std::string::npos) return std::nullopt;
  // The window's node is the object around its app_id: back to the brace that opens it, then on
  // to its own "rect" (the nodes inside it come after its app_id).
  int depth = 0;
  std::size_t node = app;
  while (node > 0 && depth >= 0) {
    --node;
    if (tree[node] == '}') ++depth;
    if (tree[node] == '{') --depth;
  }
  const std::size_t rect = tree.find("\"rect\": {", node);
  if (rect == std::string::npos || rect > app) return std::nullopt;
  const auto x = json_integer(tree, "x", rect);
  const auto y = json_integer(tree, "y", rect);
  const auto width = json_integer(tree, "width", rect);
  const auto height = json_integer(tree, "height", rect);
  if (!x || !y || !width || !height) return std::nullopt;
  return Rect{*x, *y, *width, *height};
}

void SwayCompositor::end(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool SwayCompositor::key(const std::string& keysym_name) const {
  // A new virtual keyboard takes a moment to be known to the compositor: keys sent at once are
  // lost.
  return output_of({"wtype", "-s", "300", "-k", keysym_name}, tool_environment()).status == 0;
}

}  // namespace harness
