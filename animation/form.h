// The form: the window the animation runs in, as the cycle and the input handlers drive it (bind
// a slide, show one, pump events, spin the pause, end), and nothing more. The program's window
// (app::VexloKidney) implements it on SDL; the tests implement it with a recording fake. Where
// the program differs between systems is another seam, app/desktop.h.
#pragma once

#include <cstdint>

#include "animation_state.h"

namespace animation {

class Form {
 public:
  virtual ~Form() = default;

  // Slot `slot` (0..kFrameCount - 1) takes the picture of slide slot + 1, decoded once, here.
  // Throws std::runtime_error naming the slide when it cannot be decoded or uploaded.
  virtual void bind_slot(int slot) = 0;

  // Makes the picture of a bound slot (0..kFrameCount - 1) the displayed one and puts it on screen.
  // Throws std::runtime_error when the window system fails to draw it.
  virtual void show_slot(int slot) = 0;

  // DoEvents: delivers every pending window event to its handler on this thread, then returns.
  // Input handlers change `state` (or end the program); once end() has been called, nothing
  // more is delivered.
  virtual void DoEvents(AnimationState& state) = 0;

  // Runs `turns` counting turns of fixed, real work: the busy part of the pause.
  virtual void spin_pause_turns(std::uint64_t turns) = 0;

  // Asks for the program to end. Nothing of the cycle or of a handler runs after the
  // handler that asked returns; the caller of the cycle then ends the program with status 0.
  virtual void end() = 0;
  [[nodiscard]] virtual bool ended() const = 0;
};

}  // namespace animation
