// The fixed work of one counting turn of the pause: real computation, no sleep, no clock.
#pragma once

#include <cstdint>

namespace animation {

// Runs `turns` counting turns, each a fixed chain of dependent integer mixing steps whose
// result is published through a volatile store, so the compiler can neither drop nor shorten
// the count. About 0.1 microseconds a turn on the machines this was tuned on (the build sets the
// work of a turn for its machine code), so the start pause of 1000001 turns lasts about a tenth
// of a second.
void spin_turns(std::uint64_t turns);

}  // namespace animation
