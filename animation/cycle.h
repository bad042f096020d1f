// The animation cycle: start-up binding, the endless loop that moves and shows the frame, and
// the counted pause that paces it.
#pragma once

#include <cstdint>

#include "animation_state.h"
#include "form.h"

namespace animation {

// Form_Activate: binds the kFrameCount slots (showing slot 0 at once and pumping events after each
// later slot), sets n and k for the start, then runs the cycle until form.end() is called.
// Returns as soon as the program has been asked to end, during binding or in the cycle.
// Exceptions from the form pass through.
void Form_Activate(AnimationState& state, Form& form);

// One cycle's move of the frame: consumes the request in state.n and advances state.l.
// Pure arithmetic; the cycle shows slot state.l and pauses after it.
void advance_frame(AnimationState& state);

// Number of counting turns a pause of length k makes: floor(k) + 1 for k >= 0, none for k < 0
// (or NaN); saturates at the largest count.
[[nodiscard]] std::uint64_t pause_turns(float k);

// Pause: counts pause_turns(state.k) turns, then runs the event pump once (whose handlers may
// change state).
void Pause(AnimationState& state, Form& form);

}  // namespace animation
