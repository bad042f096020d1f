// The command line: the program takes --help and --version, and refuses every other argument.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// What the arguments ask for, read in order until the first that decides: --help or --version
// prints its text, any other argument is refused. Neither where there are no arguments: the
// viewer runs.
struct CommandLine {
  std::optional<std::string_view> text;  // the help or the version line, to print
  std::optional<std::string> refusal;    // what was refused, such as "unknown option '--bogus'"
};

// Reads `arguments`, the program's arguments without its name.
[[nodiscard]] CommandLine read_command_line(std::span<const char* const> arguments);

// The line that shows how the program is started, the help's first line.
[[nodiscard]] std::string_view usage_line();

// The exit status of a command line refused: the shell's and getopt's usual one for misuse.
inline constexpr int kRefusedStatus = 2;

}  // namespace app
