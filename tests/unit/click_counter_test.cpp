// Presses in a row, as native Wayland's window counts them: by SDL's rule, so that a double-click
// means the same there as on every other system.
#include "click_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each row a row of presses: when (ms after the first) and where each comes, and the count each
// makes.
TEST(ClickCounter, CountsPressesInARowAsSdlDoes) {
  struct Press {
    int at_ms;
    int x_px;
    int y_px;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<int> clicks;
  };
  const Case cases[] = {
      {"one", {{0, 10, 10}}, {1}},
      {"a double-click", {{0, 10, 10}, {200, 12, 9}}, {1, 2}},
      {"a triple", {{0, 10, 10}, {200, 10, 10}, {400, 10, 10}}, {1, 2, 3}},
      {"just within the time", {{0, 10, 10}, {499, 10, 10}}, {1, 2}},
      {"at the time: a new row", {{0, 10, 10}, {500, 10, 10}}, {1, 1}},
      {"just within the distance", {{0, 10, 10}, {100, 42, 42}}, {1, 2}},
      {"too far across", {{0, 10, 10}, {100, 43, 10}}, {1, 1}},
      {"too far down", {{0, 10, 10}, {100, 10, -23}}, {1, 1}},
      // The distance is from the last press, as SDL measures it: a row may wander.
      {"wandering", {{0, 0, 0}, {100, 30, 0}, {200, 60, 0}}, {1, 2, 3}},
      {"a new row after a pause", {{0, 10, 10}, {100, 10, 10}, {700, 10, 10}, {800, 10, 10}}, {1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    app::ClickCounter counter;
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> counted;
    for (const Press& press : c.presses) {
      counted.push_back(
          counter.press(start + std::chrono::milliseconds(press.at_ms), press.x_px, press.y_px));
      EXPECT_EQ(counter.clicks(), counted.back()) << c.name << ": the release reports another count";
    }
    EXPECT_EQ(counted, c.clicks) << c.name;
  }
}

}  // namespace
