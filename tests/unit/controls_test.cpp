// data/controls.txt, the controls table the README, the manual page and the metainfo are made
// from, must say what the key table does: every key it names has the effect it gives, and every
// key of the table is named.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "animation_state.h"
#include "keyboard.h"

namespace {

namespace command = animation::command;

// What a key does: a request for n, or quitting.
constexpr int kQuits = 100;

// The effects controls.txt words, by the phrase that ends them. The step keys' lines say
// "stop ..., or step one frame back/forward".
struct Phrase {
  const char* ending;
  int effect;
};
constexpr Phrase kPhrases[] = {
    {"step one frame back", command::kStepBack},
    {"step one frame forward", command::kStepForward},
    {"quit", kQuits},
};
constexpr Phrase kOpenings[] = {
    {"run forward", command::kRunForward},
    {"run backward", command::kRunBackward},
};

int effect_of(const std::string& text) {
  for (const Phrase& p : kPhrases) {
    if (text.ends_with(p.ending)) return p.effect;
  }
  for (const Phrase& p : kOpenings) {
    if (text.starts_with(p.ending)) return p.effect;
  }
  return 0;
}

// The keys an input column names: `c` for a character, "space" and "Escape" by name.
std::vector<std::int16_t> keys_of(const std::string& input) {
  std::vector<std::int16_t> keys;
  for (std::size_t at = input.find('`'); at != std::string::npos; at = input.find('`', at + 3)) {
    if (at + 2 < input.size() && input[at + 2] == '`')
      keys.push_back(static_cast<unsigned char>(input[at + 1]));
  }
  if (input.find("space") != std::string::npos) keys.push_back(' ');
  if (input.find("Escape") != std::string::npos) keys.push_back(input::kEscapeCode);
  return keys;
}

TEST(ControlsTable, SaysWhatTheKeyTableDoes) {
  std::ifstream file(VEXLO_CONTROLS_PATH);
  ASSERT_TRUE(file) << "cannot read " << VEXLO_CONTROLS_PATH;
  std::map<std::int16_t, int> documented;
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    for (const std::int16_t key : keys_of(line.substr(0, tab))) {
      EXPECT_TRUE(documented.emplace(key, effect_of(line.substr(tab + 1))).second) << "named twice: " << key;
    }
  }
  std::map<std::int16_t, int> actual{{input::kEscapeCode, kQuits}};
  for (const input::KeyBinding& binding : input::kKeyTable)
    actual.emplace(binding.character_code, binding.request);
  EXPECT_EQ(documented, actual);
}

}  // namespace
