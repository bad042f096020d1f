#include "pause_work.h"

namespace animation {
namespace {

// Mixing steps per turn; each depends on the one before, so they cannot overlap. The build sets
// the number for its machine code (WebAssembly runs them more slowly).
constexpr int kStepsPerTurn = VEXLO_PAUSE_STEPS_PER_TURN;

volatile std::uint64_t g_sink;

}  // namespace

void spin_turns(std::uint64_t turns) {
  std::uint64_t x = g_sink;
  for (std::uint64_t turn = 0; turn < turns; ++turn) {
    for (int step = 0; step < kStepsPerTurn; ++step) {
      x ^= x >> 29;
      x *= 0xBF58476D1CE4E5B9ULL;
    }
    x += turn;
  }
  g_sink = x;
}

}  // namespace animation
