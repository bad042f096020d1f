// Runs one session of input through the real handlers and cycle and through the reference
// model side by side, comparing every state field after every cycle.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "input_event.h"

namespace model {

// Events of each pump: pumps 1-23 come during binding, then one pump per cycle. A double-click
// is the click of its first press followed by the double-click event, as window systems hand
// them on.
struct Session {
  std::vector<std::vector<input::InputEvent>> pumps;
};

inline constexpr int kBindingPumps = 23;

// A random session from a seed: command keys and any 16-bit codes, pointer moves inside, on
// the border and far outside, clicks and (rarely) double-clicks, several events in a pump.
// The program's side of the comparison delivers each pump's events with
// input::deliver_until_ended, as the program does; the model reads each event its own way.
[[nodiscard]] Session random_session(std::uint64_t seed);

// A session read from arbitrary bytes (for coverage-guided fuzzing); never fails.
[[nodiscard]] Session session_from_bytes(std::span<const std::uint8_t> bytes);

// Empty when the real program and the model agree on every field after every cycle, on the
// slot shown, on when the program ends, and the invariants hold; else the first difference.
[[nodiscard]] std::string run_differential(const Session& session);

}  // namespace model
