// A million random input sessions through the real handlers and cycle and through the
// independent reference model, compared field by field after every cycle.
#include "differential.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

// VEXLO_FUZZ_SEED replays a failing run; otherwise every run explores new sessions.
std::uint64_t base_seed() {
  if (const char* seed = std::getenv("VEXLO_FUZZ_SEED")) return std::strtoull(seed, nullptr, 0);
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) | device();
}

TEST(Differential, RandomSessionsAgreeWithTheModel) {
  constexpr std::uint64_t kSessions = 1000000;
  const std::uint64_t base = base_seed();
  std::uint64_t failures = 0;
  for (std::uint64_t i = 0; i < kSessions && failures < 5; ++i) {
    const std::string problem = model::run_differential(model::random_session(base + i));
    if (!problem.empty()) {
      ++failures;
      ADD_FAILURE() << "session seed " << base + i << " (replay: VEXLO_FUZZ_SEED=" << base + i
                    << "): " << problem;
    }
  }
  std::cout << "differential: " << kSessions << " sessions from base seed " << base << "\n";
}

// Sessions read from bytes (as the fuzzer makes them) and written by hand: a run backward,
// then a move far outside the window.
TEST(Differential, HandWrittenSessionsAgree) {
  const std::uint8_t bytes[] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 10, 0, 20, 0, 4, 0, 2, 3};
  EXPECT_EQ(model::run_differential(model::session_from_bytes(bytes)), "");

  model::Session session;
  session.pumps.resize(model::kBindingPumps + 3);
  session.pumps[model::kBindingPumps].push_back(input::key_event('-'));
  session.pumps[model::kBindingPumps + 1].push_back(input::move_event(-5, 900));
  EXPECT_EQ(model::run_differential(session), "");
}

}  // namespace
