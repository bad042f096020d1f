// Runs one session of input through the real handlers and cycle and through the reference
// model side by side, comparing every state field after every cycle.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace model {

struct Event {
  enum Kind : std::uint8_t { kKey, kMove, kClick, kDoubleClick } kind;
  std::int16_t code;  // kKey: character code
  int x_px;           // kMove: client pixel, anywhere (outside too, with a button held)
  int y_px;
};

// Events of each pump: pumps 1-23 come during binding, then one pump per cycle.
struct Session {
  std::vector<std::vector<Event>> pumps;
};

inline constexpr int kBindingPumps = 23;

// A random session from a seed: command keys and any 16-bit codes, pointer moves inside, on
// the border and far outside, clicks and (rarely) double-clicks, several events in a pump.
[[nodiscard]] Session random_session(std::uint64_t seed);

// A session read from arbitrary bytes (for coverage-guided fuzzing); never fails.
[[nodiscard]] Session session_from_bytes(std::span<const std::uint8_t> bytes);

// Empty when the real program and the model agree on every field after every cycle, on the
// slot shown, on when the program ends, and the invariants hold; else the first difference.
[[nodiscard]] std::string run_differential(const Session& session);

}  // namespace model
