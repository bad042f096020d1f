#include "keyboard.h"

namespace input {

void Picture1_KeyPress(animation::AnimationState& state, animation::Form& form, std::int16_t& key_ascii) {
  if (key_ascii == kEscapeCode) {
    form.end();
    return;
  }
  for (const KeyBinding& binding : kKeyTable) {
    if (key_ascii == binding.character_code) state.n = binding.request;
  }
}

}  // namespace input
