// Text typed on any layout reaches the key handler as the codes of its ASCII characters only.
#include "text_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> codes(const std::string& utf8) {
  std::vector<int> out;
  app::for_each_ascii_code(utf8, [&](std::int16_t code) { out.push_back(code); });
  return out;
}

TEST(TextKeys, AsciiCharactersOnly) {
  struct Case {
    std::string utf8;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {"+", {43}},
      {"-/*", {45, 47, 42}},
      {"\xC3\xA9", {}},         // e acute: no key of the table
      {"\xE2\x82\xAC.", {46}},  // euro sign, then a full stop
      {"\xC0\xAF", {}},         // an overlong "/" is not a slash
      {"\xFF+", {43}},          // a stray byte does not swallow the next character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(codes(c.utf8), c.codes);
  }
}

}  // namespace
