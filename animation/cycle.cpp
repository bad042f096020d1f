#include "cycle.h"

#include <cmath>
#include <limits>

namespace animation {
namespace {

// One frame back, as an addition: every sum stays non-negative before the remainder.
constexpr int kBack = kFrameCount - 1;

}  // namespace

void advance_frame(AnimationState& s) {
  // Tests 1-4 are separate on purpose: each leaves n at 1 or 0, so at most one acts, and the
  // run tests below then act in the same cycle. Every sum stays non-negative before the mod.
  if (s.n == command::kRunBackward) {
    s.l = (s.l + kBack) % kFrameCount;
    s.mm = 0;
    s.m = 1;
    s.n = command::kRunning;
  }
  if (s.n == command::kRunForward) {
    s.l = (s.l + 1) % kFrameCount;
    s.m = 0;
    s.mm = 1;
    s.n = command::kRunning;
  }
  if (s.n == command::kStepBack) {
    s.l = (s.l + kBack + s.m + s.mm) % kFrameCount;
    s.mm = 0;
    s.m = 0;
    s.n = command::kStanding;
  }
  if (s.n == command::kStepForward) {
    s.l = (s.l + 1 - s.m - s.mm) % kFrameCount;
    s.mm = 0;
    s.m = 0;
    s.n = command::kStanding;
  }
  if (s.n != 0 && s.m == 0) s.l = (s.l + s.n) % kFrameCount;
  if (s.m == 1) s.l = (s.l + kBack) % kFrameCount;
}

std::uint64_t pause_turns(float k) {
  if (!(k >= 0.0F)) return 0;                          // negative or NaN: an empty count
  constexpr float kLargest = 18446744073709551616.0F;  // 2^64
  if (k >= kLargest) return std::numeric_limits<std::uint64_t>::max();
  const auto whole = static_cast<std::uint64_t>(std::floor(k));
  return whole == std::numeric_limits<std::uint64_t>::max() ? whole : whole + 1;
}

void Pause(AnimationState& state, Form& form) {
  form.spin_pause_turns(pause_turns(state.k));  // k is read once, before counting
  form.DoEvents(state);
}

void Form_Activate(AnimationState& state, Form& form) {
  form.bind_slot(0);
  form.show_slot(0);
  for (int slot = 1; slot < kFrameCount; ++slot) {
    form.bind_slot(slot);
    form.DoEvents(state);
    if (form.ended()) return;
  }

  state.n = command::kRunning;
  state.k = kStartPauseLength;

  while (true) {
    advance_frame(state);
    form.show_slot(state.l);
    Pause(state, form);
    if (form.ended()) return;
  }
}

}  // namespace animation
