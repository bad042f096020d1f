// The mouse handlers: pointer position sets the pause length, or, in mouse-step mode, steps
// the frame; a click toggles mouse-step mode; a double-click quits.
#pragma once

#include <cstdint>

#include "animation_state.h"
#include "form.h"

namespace input {

// Pause length while mouse-step mode is on.
inline constexpr float kStepModePauseLength = 10000.0F;

// Pointer moved to (x, y) in picture units. button and shift are delivered but unused.
// Mode off: k = (x * 30) * y, formed in double and rounded once to float. Mode on: k = 10000,
// n = step forward when y >= yyy (down or sideways), else step back; then yyy = y.
// Throws std::range_error, leaving k unchanged, if the product is not a finite float.
void Picture1_MouseMove(animation::AnimationState& state, std::int16_t button, std::int16_t shift, float x,
                        float y);

// Toggles mouse-step mode; switching it on saves n, mm, m and switching it off restores them.
void Picture1_Click(animation::AnimationState& state);

// Asks the form to end the program.
void Picture1_DblClick(animation::Form& form);

}  // namespace input
