// The command line: the program takes --help and --version and ignores every other argument.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace app {

// The text to print instead of opening the viewer: the help for --help, the version line for
// --version (whichever comes first in `arguments`, the program's arguments without its name);
// nullopt when neither is there.
[[nodiscard]] std::optional<std::string_view> text_asked_for(std::span<const char* const> arguments);

}  // namespace app
