#include "mouse.h"

#include <cmath>
#include <stdexcept>

namespace input {

void Picture1_MouseMove(animation::AnimationState& state, std::int16_t /*button*/, std::int16_t /*shift*/,
                        float x, float y) {
  if (state.nm == 0) {
    const auto k = static_cast<float>((static_cast<double>(x) * 30.0) * static_cast<double>(y));
    if (!std::isfinite(k)) throw std::range_error("pointer position gives no valid pause length");
    state.k = k;
  } else {
    state.k = kStepModePauseLength;
    state.n = y >= state.yyy ? animation::command::kStepForward : animation::command::kStepBack;
    state.yyy = y;
  }
}

void Picture1_Click(animation::AnimationState& state) {
  if (state.nm == 0) {
    state.n1 = state.n;
    state.mm1 = state.mm;
    state.m1 = state.m;
  }
  state.nm = (state.nm + 1) % 2;
  if (state.nm == 0) {
    state.n = state.n1;
    state.mm = state.mm1;
    state.m = state.m1;
  }
}

void Picture1_DblClick(animation::Form& form) { form.end(); }

}  // namespace input
