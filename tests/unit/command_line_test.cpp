// The command line read in order: --help and --version print, anything else is refused with its
// own words, and no argument runs the viewer.
#include "command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "video_driver.h"

namespace {

// The first argument that decides wins. --version before --help prints the version, --help before
// --bogus prints help, and --bogus before --help is refused. A lone '-' or an empty string counts
// as an argument, while '--' and '-h' count as options.
TEST(CommandLine, ReadInOrderUntilAnArgumentDecides) {
  struct Case {
    std::vector<const char*> arguments;
    const char* prints_start;  // the text's start, or null
    const char* refusal;       // or null
  };
  const Case cases[] = {
      {{}, nullptr, nullptr},
      {{"--help"}, "Usage: vexlo-kidney [--help | --version]\n", nullptr},
      {{"--version"}, "vexlo-kidney ", nullptr},
      {{"--version", "--help"}, "vexlo-kidney ", nullptr},
      {{"--help", "--bogus"}, "Usage:", nullptr},
      {{"--bogus", "--help"}, nullptr, "unknown option '--bogus'"},
      {{"--hlep"}, nullptr, "unknown option '--hlep'"},
      {{"-h"}, nullptr, "unknown option '-h'"},
      {{"--"}, nullptr, "unknown option '--'"},
      {{"--help=all"}, nullptr, "unknown option '--help=all'"},
      {{"slides.jpg"}, nullptr, "unexpected argument 'slides.jpg'"},
      {{"-"}, nullptr, "unexpected argument '-'"},
      {{""}, nullptr, "unexpected argument ''"},
  };
  for (const Case& c : cases) {
    std::string name;
    // Each argument goes in brackets, so an empty one still shows as [] in failure messages.
    for (const char* argument : c.arguments) name += std::string("[") + argument + "]";
    const app::CommandLine read = app::read_command_line(c.arguments);
    // Printed text is present exactly when the case gives a start, and only that start is checked.
    EXPECT_EQ(read.text.has_value(), c.prints_start != nullptr) << name;
    if (c.prints_start != nullptr && read.text) {
      EXPECT_TRUE(read.text->starts_with(c.prints_start)) << name;
    }
    EXPECT_EQ(read.refusal, c.refusal != nullptr ? std::optional<std::string>(c.refusal) : std::nullopt)
        << name;
  }
}

TEST(CommandLine, UsageLineIsTheHelpsFirst) {
  // A fixed array of arguments is read the same as the vectors above.
  const app::CommandLine help = app::read_command_line(std::array<const char*, 1>{"--help"});
  ASSERT_TRUE(help.text);
  EXPECT_EQ(app::usage_line(), "Usage: vexlo-kidney [--help | --version]");
  EXPECT_TRUE(help.text->starts_with(std::string(app::usage_line()) + "\n"));
}

// SDL_VIDEODRIVER as SDL reads it: names separated by commas, in any case.
TEST(VideoDriverNames, KnownWhereAnyNameIsADriver) {
  const std::array<std::string_view, 3> drivers{"x11", "wayland", "KMSDRM"};
  struct Case {
    const char* asked;
    bool known;
  };
  // Each comma-separated name matches a driver regardless of case but otherwise exactly, so 'x1'
  // and 'x11 ' fail. Empty names match nothing, and one known name anywhere in the list is enough.
  const Case cases[] = {
      {"x11", true},    {"X11", true}, {"kmsdrm", true},   {"bogus,wayland", true},
      {"bogus", false}, {"x1", false}, {"x11 ", false},    {"bogus,,other", false},
      {",", false},     {"", false},   {"wayland,", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::names_a_video_driver(c.asked, drivers), c.known) << "'" << c.asked << "'";
}

}  // namespace
