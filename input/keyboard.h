// Picture1_KeyPress: turns character keys into requests for the animation cycle; Escape quits.
#pragma once

#include <array>
#include <cstdint>

#include "animation_state.h"
#include "form.h"

namespace input {

inline constexpr std::int16_t kEscapeCode = 27;

struct KeyBinding {
  std::int16_t character_code;
  int request;  // stored in AnimationState::n
};

// Every character that does something; all others change nothing.
inline constexpr std::array<KeyBinding, 7> kKeyTable{{
    {'-', animation::command::kRunBackward},
    {'+', animation::command::kRunForward},
    {',', animation::command::kRunForward},
    {'/', animation::command::kStepBack},
    {'*', animation::command::kStepForward},
    {' ', animation::command::kStepForward},
    {'.', animation::command::kStepForward},
}};

// Handles one character: Escape (27) asks the form to end; a character of kKeyTable stores
// its request in state.n. key_ascii is read, never changed.
void Picture1_KeyPress(animation::AnimationState& state, animation::Form& form, std::int16_t& key_ascii);

}  // namespace input
