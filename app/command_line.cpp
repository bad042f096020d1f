#include "command_line.h"

#include "help_text.h"

namespace app {

CommandLine read_command_line(std::span<const char* const> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "--help") return {kHelpText, std::nullopt};
    if (argument == "--version") return {kVersionText, std::nullopt};
    const bool option = argument.starts_with('-') && argument.size() > 1;
    return {std::nullopt,
            (option ? "unknown option '" : "unexpected argument '") + std::string(argument) + "'"};
  }
  return {};
}

std::string_view usage_line() { return kHelpText.substr(0, kHelpText.find('\n')); }

}  // namespace app
