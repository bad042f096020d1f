// The check of looks at the screen against a pattern of presents, on its own (no display).
#include "step_pattern.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using harness::StepPattern;

// The loop length the patterns wrap around: in the cases an advance of 23 is one slot back, and
// advance 1 after 25 presents is a whole loop and one more.
constexpr int kLoop = 24;

TEST(StepPattern, JudgesLooksAfterAnyNumberOfPresents) {
  struct Case {
    const char* name;
    std::vector<StepPattern::Phase> phases;
    // Each look is the advance seen since the previous look and the presents counted in between.
    std::vector<std::pair<int, int>> looks;  // advance, presents
    bool holds;
    // Whether the pattern reached its final phase once every look was taken; it can differ from
    // holds, as in "turn back not yet certain".
    bool in_last_phase;
  };
  const Case cases[] = {
      {"forward, one present a look", {{1, true}}, {{1, 1}, {1, 1}, {1, 1}}, true, true},
      {"forward, a look after five presents", {{1, true}}, {{5, 5}}, true, true},
      {"forward, a whole loop and one between looks", {{1, true}}, {{1, 25}}, true, true},
      {"a slide skipped: two frames on one present", {{1, true}}, {{1, 1}, {2, 1}}, false, false},
      {"backward where forward is due", {{1, true}}, {{23, 1}}, false, false},
      {"a change without a present", {{1, true}}, {{1, 0}}, false, false},
      {"run request: two, then one a present", {{2, false}, {1, true}}, {{2, 1}, {1, 1}, {2, 2}}, true, true},
      {"run request seen late", {{2, false}, {1, true}}, {{4, 3}}, true, true},
      {"run request that moved one", {{2, false}, {1, true}}, {{1, 1}}, false, false},
      {"turn back: forward, two back, then one back",
       {{1, true}, {-2, false}, {-1, true}},
       {{1, 1}, {23, 2}, {23, 1}},
       true,
       true},
      {"turn back not yet certain", {{1, true}, {-2, false}, {-1, true}}, {{1, 1}, {1, 1}}, true, false},
      {"turn back seen in one look", {{1, true}, {-2, false}, {-1, true}}, {{20, 3}}, true, true},
      {"one step, then nothing more", {{-1, false}}, {{23, 1}}, true, true},
      {"one step given twice", {{-1, false}}, {{23, 1}, {23, 1}}, false, false},
      {"standing still sees no presents", {}, {{0, 0}}, true, true},
      {"standing still, but a present", {}, {{1, 1}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepPattern pattern(c.phases, kLoop);
    bool holds = true;
    // take comes first so that every look reaches the pattern even after one failed; with holds
    // first, the && would skip later looks and in_last_phase would judge fewer of them.
    for (const auto& [advance, presents] : c.looks) holds = pattern.take(advance, presents) && holds;
    EXPECT_EQ(holds, c.holds);
    EXPECT_EQ(pattern.in_last_phase(), c.in_last_phase);
  }
}

}  // namespace
