#include "step_pattern.h"

#include <algorithm>
#include <set>
#include <utility>

namespace harness {

StepPattern::StepPattern(std::vector<Phase> phases, int frame_count)
    : phases_(std::move(phases)), frame_count_(frame_count), possible_{-1} {}

std::vector<int> StepPattern::next_phases(int phase) const {
  std::vector<int> next;
  // A repeating phase can give another present; the phases after it can start, passing over
  // repeating ones that give none.
  if (phase >= 0 && phases_[static_cast<std::size_t>(phase)].repeats) next.push_back(phase);
  for (int later = phase + 1; later < static_cast<int>(phases_.size()); ++later) {
    next.push_back(later);
    if (!phases_[static_cast<std::size_t>(later)].repeats) break;
  }
  return next;
}

bool StepPattern::take(int advance, int presents) {
  // Ways through: (phase of the last present, frames moved so far, modulo the loop).
  std::set<std::pair<int, int>> ways;
  for (const int phase : possible_) ways.insert({phase, 0});
  for (int present = 0; present < presents; ++present) {
    std::set<std::pair<int, int>> after;
    for (const auto& [phase, moved] : ways) {
      for (const int next : next_phases(phase)) {
        const int step = phases_[static_cast<std::size_t>(next)].step;
        after.insert({next, ((moved + step) % frame_count_ + frame_count_) % frame_count_});
      }
    }
    ways = std::move(after);
  }
  const int wanted = (advance % frame_count_ + frame_count_) % frame_count_;
  std::vector<int> possible;
  for (const auto& [phase, moved] : ways) {
    if (moved == wanted && std::find(possible.begin(), possible.end(), phase) == possible.end()) {
      possible.push_back(phase);
    }
  }
  possible_ = std::move(possible);
  return !possible_.empty();
}

bool StepPattern::in_last_phase() const {
  const int last = static_cast<int>(phases_.size()) - 1;
  return !possible_.empty() &&
         std::all_of(possible_.begin(), possible_.end(), [&](int p) { return p == last; });
}

}  // namespace harness
