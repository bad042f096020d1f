#include "command_line.h"

#include "help_text.h"

namespace app {

std::optional<std::string_view> text_asked_for(std::span<const char* const> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "--help") return kHelpText;
    if (argument == "--version") return kVersionText;
  }
  return std::nullopt;
}

}  // namespace app
