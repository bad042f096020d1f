// The steady-state cycle must not touch the heap: many cycles of the real cycle code, with
// input arriving, make no allocation at all.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "cycle.h"
#include "input_event.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// A form that only counts, so that it allocates nothing itself.
class CountingForm final : public animation::Form {
 public:
  explicit CountingForm(long pump_limit) : pump_limit_(pump_limit) {}
  void bind_slot(int /*slot*/) override {}
  void show_slot(int slot) override { shown_sum_ += slot; }
  void spin_pause_turns(std::uint64_t turns) override { turns_sum_ += turns; }
  void DoEvents(animation::AnimationState& state) override {
    ++pumps_;
    if (pumps_ == kBindingPumps) g_counting = true;  // the cycle starts after this pump
    // Input of every kind, now and then, as a user would give it, delivered as the program does.
    const auto key = static_cast<std::int16_t>(static_cast<unsigned char>("-+,/*. "[pumps_ % 7]));
    if (pumps_ % 5 == 0) input::deliver(input::key_event(key), state, *this);
    if (pumps_ % 11 == 0) input::deliver(input::kClickEvent, state, *this);
    if (pumps_ % 3 == 0)
      input::deliver(input::move_event(70, static_cast<int>(pumps_ % 17) * 40), state, *this);
    if (pumps_ >= pump_limit_) ended_ = true;
  }
  void end() override { ended_ = true; }
  [[nodiscard]] bool ended() const override { return ended_; }
  long shown_sum_ = 0;
  std::uint64_t turns_sum_ = 0;

 private:
  static constexpr long kBindingPumps = 23;
  long pump_limit_;
  long pumps_ = 0;
  bool ended_ = false;
};

TEST(SteadyState, CyclesMakeNoHeapAllocation) {
  animation::AnimationState state;
  CountingForm form(100000);
  g_allocations = 0;
  animation::Form_Activate(state, form);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_GT(form.shown_sum_, 0);  // the cycles did run
}

// The counter must see an allocation when there is one, or the test above proves nothing.
TEST(SteadyState, CounterSeesAnAllocation) {
  g_allocations = 0;
  g_counting = true;
  auto* volatile p = new int(5);
  g_counting = false;
  delete p;
  EXPECT_EQ(g_allocations.load(), 1);
}

}  // namespace

// These are the replacement allocation functions themselves: malloc and free underneath are
// the matching pair, whatever GCC infers after inlining them into the test above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*unused*/) noexcept { std::free(p); }
