// What each present must do to the slide on screen, as a pattern of phases ("two forward, then
// one forward at a time"), and a check of looks at the screen against it. A look may come after
// any number of presents, so a watcher that missed slides still judges exactly: it only asks
// whether some way through the pattern advances the slide as far as seen.
#pragma once

#include <vector>

namespace harness {

class StepPattern {
 public:
  struct Phase {
    int step;      // frames each present of the phase moves the slide (negative: back)
    bool repeats;  // any number of presents, none included; otherwise exactly one
  };
  // `phases` in order; `frame_count` is the loop's length (advances are taken modulo it).
  StepPattern(std::vector<Phase> phases, int frame_count);

  // The slide moved `advance` frames (modulo the loop) over `presents` presents. False, and
  // the pattern is then broken for good, when no way through it does that.
  bool take(int advance, int presents);
  // Whether every way through the presents taken so far has reached the last phase.
  [[nodiscard]] bool in_last_phase() const;
  [[nodiscard]] bool broken() const { return possible_.empty(); }

 private:
  // The phases a present can next be taken from, when `phase` is where the last one ended.
  [[nodiscard]] std::vector<int> next_phases(int phase) const;

  std::vector<Phase> phases_;
  int frame_count_;
  std::vector<int> possible_;  // phases the last present may have been taken from (-1: none yet)
};

}  // namespace harness
