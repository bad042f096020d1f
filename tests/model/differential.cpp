/*
 * Builds input sessions, from a seed or from fuzzer bytes, and plays each one through the program
 * and a ReferenceModel in lockstep. DifferentialForm stands in for the program's form. Each
 * DoEvents call hands the next pump to input::deliver_until_ended and feeds the model exactly the
 * events the program took. Each show after binding advances the model one cycle and compares the
 * ten fields, the shown slot and a few invariants. The first failure is kept with its cycle and
 * pump counts and ends the run; run_differential returns it, or an empty string.
 */
#include "differential.h"

#include <span>
#include <sstream>

#include "animation_state.h"
#include "cycle.h"
#include "form.h"
#include "keyboard.h"
#include "reference_model.h"

namespace model {
namespace {

using input::InputEvent;
using Kind = input::InputEvent::Kind;

struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // bound must be positive; the modulo maps the 64-bit value onto 0..bound-1.
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
  // Both ends are included: between(1, 40) is 1 plus below(40), so 1..40.
  int between(int low, int high) { return low + below(high - low + 1); }
};

// A key of the program's table, the `index`th modulo its size.
std::int16_t command_key(std::size_t index) {
  return input::kKeyTable[index % input::kKeyTable.size()].character_code;
}

// Appends one random user action to `pump`: a key, a move, a click, or (rarely) a double-click,
// which is two events.
void add_random_action(SplitMix64& rng, std::vector<InputEvent>& pump) {
  // Out of 100: 0-44 give a key, 45-84 a move, 85-96 a click, and 97-99 a click followed by its
  // double-click.
  const int kind = rng.below(100);
  if (kind < 45) {
    const int pick = rng.below(100);
    std::int16_t code = 0;
    // Of keys, 1 in 100 is code 27, 69 come from the table, and the other 30 are any 16-bit code.
    if (pick < 1) {
      code = 27;
    } else if (pick < 70) {
      code = command_key(static_cast<std::size_t>(rng.next()));
    } else {
      // Going through uint16_t lets codes above 32767 come out negative.
      code = static_cast<std::int16_t>(static_cast<std::uint16_t>(rng.next()));
      if (code == 27) code = 'a';  // Escape only at its own rate, or sessions end too soon
    }
    pump.push_back(input::key_event(code));
  } else if (kind < 85) {
    const int where = rng.below(100);
    // 60 in 100 land in x 2..1015, y 2..735, 15 on rows 0 and 1, and 25 anywhere within 40000
    // pixels either way.
    if (where < 60) {
      pump.push_back(input::move_event(rng.between(2, 1015), rng.between(2, 735)));
    } else if (where < 75) {
      pump.push_back(input::move_event(rng.between(0, 1017), rng.between(0, 1)));  // border rows
    } else {
      pump.push_back(input::move_event(rng.between(-40000, 40000), rng.between(-40000, 40000)));
    }
  } else if (kind < 97) {
    pump.push_back(input::kClickEvent);
  } else {
    pump.push_back(input::kClickEvent);
    pump.push_back(input::kDoubleClickEvent);
  }
}

// Exact equality, the floats included, so the model must reach the same float values by its own
// arithmetic.
bool same(const Fields& a, const animation::AnimationState& b) {
  return a.k == b.k && a.l == b.l && a.m == b.m && a.mm == b.mm && a.n == b.n && a.m1 == b.m1 &&
         a.mm1 == b.mm1 && a.n1 == b.n1 && a.nm == b.nm && a.yyy == b.yyy;
}

std::string describe(const Fields& f) {
  std::ostringstream out;
  out << "k=" << f.k << " l=" << f.l << " m=" << f.m << " mm=" << f.mm << " n=" << f.n << " m1=" << f.m1
      << " mm1=" << f.mm1 << " n1=" << f.n1 << " nm=" << f.nm << " yyy=" << f.yyy;
  return out.str();
}

std::string describe(const animation::AnimationState& s) {
  return describe(Fields{s.k, s.l, s.m, s.mm, s.n, s.m1, s.mm1, s.n1, s.nm, s.yyy});
}

// Plays the session's pumps into the real handlers and the model; checks at every show.
class DifferentialForm final : public animation::Form {
 public:
  DifferentialForm(const Session& session, animation::AnimationState& state)
      : session_(session), state_(state) {}

  void bind_slot(int /*slot*/) override {}
  void spin_pause_turns(std::uint64_t /*turns*/) override {}
  void end() override { ended_ = true; }
  [[nodiscard]] bool ended() const override { return ended_; }

  // Each call consumes one pump. Once the run has ended or failed, it consumes nothing, so pumps_
  // stays where the failure happened. deliver_until_ended returns how many events the program
  // took, and first() gives the model that same prefix.
  void DoEvents(animation::AnimationState& state) override {
    if (ended_ || !problem_.empty()) return;
    const std::size_t index = pumps_++;
    if (index < session_.pumps.size()) {
      // The model reads just what the program was given: nothing after the program's end.
      const std::span<const InputEvent> events = session_.pumps[index];
      for (const InputEvent& event : events.first(input::deliver_until_ended(events, state, *this)))
        read_into_model(event);
    }
    // This check runs before the session's own end is marked below, so running out of pumps is
    // never taken for the program ending.
    if (model_.ended() != ended_) fail("the program and the model disagree on ending");
    if (pumps_ >= session_.pumps.size()) ended_ = true;  // the session is over
  }

  void show_slot(int slot) override {
    // Shows during binding are not compared; the first show after binding resets the model once
    // through start_cycle.
    if (pumps_ < kBindingPumps) return;  // slot 0 during binding
    if (!cycle_started_) {
      model_.start_cycle();
      cycle_started_ = true;
    }
    model_.cycle();
    ++cycles_;
    const Fields expected = model_.fields();
    if (slot != state_.l) fail("showed slot " + std::to_string(slot) + " with l=" + std::to_string(state_.l));
    if (!same(expected, state_))
      fail("state differs: program " + describe(state_) + ", model " + describe(expected));
    if (state_.l < 0 || state_.l > 23) fail("l out of 0..23");
    if (state_.m == 1 && state_.mm == 1) fail("m and mm both 1");
    if (state_.n < -2 || state_.n > 3) fail("n out of -2..3");
  }

  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  // Only the first message is kept. Setting ended_ makes ended() report true and stops DoEvents
  // from consuming more pumps.
  void fail(const std::string& what) {
    if (problem_.empty())
      problem_ = "after " + std::to_string(cycles_) + " cycles, pump " + std::to_string(pumps_) + ": " + what;
    ended_ = true;
  }

  // The model's own reading of an event.
  void read_into_model(const InputEvent& event) {
    switch (event.kind) {
      case Kind::kKey:
        model_.key(event.key_code);
        break;
      case Kind::kMove:
        model_.move_to_client_px(event.client_x_px, event.client_y_px);
        break;
      case Kind::kClick:
        model_.click();
        break;
      case Kind::kDoubleClick:
        model_.double_click();
        break;
    }
  }

  const Session& session_;
  animation::AnimationState& state_;
  ReferenceModel model_;
  std::size_t pumps_ = 0;
  long cycles_ = 0;
  bool cycle_started_ = false;
  bool ended_ = false;
  std::string problem_;
};

}  // namespace

// 23 binding pumps plus 1 to 40 more, so 24 to 63 pumps. A pump is empty half the time, holds one
// action 3 times in 10, and otherwise holds 2 to 4 actions; an action may be two events.
Session random_session(std::uint64_t seed) {
  SplitMix64 rng{seed};
  Session session;
  const int pumps = kBindingPumps + rng.between(1, 40);
  session.pumps.resize(static_cast<std::size_t>(pumps));
  for (auto& pump : session.pumps) {
    const int roll = rng.below(10);
    const int count = roll < 5 ? 0 : roll < 8 ? 1 : rng.between(2, 4);
    for (int i = 0; i < count; ++i) add_random_action(rng, pump);
  }
  return session;
}

// Starts with the binding pumps plus one. Each byte is an operation chosen by its value modulo 6,
// and the bytes after it are its operands.
Session session_from_bytes(std::span<const std::uint8_t> bytes) {
  Session session;
  session.pumps.resize(kBindingPumps + 1);
  std::size_t at = 0;
  // Past the end, take() gives 0, so an operation that is cut short still completes with zero
  // operands.
  auto take = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
  std::size_t pump = 0;
  while (at < bytes.size() && session.pumps.size() < 400) {
    const std::uint8_t op = take();
    switch (op % 6) {
      case 0:  // next pump
        // Steps to the next pump and appends one only past the existing ones, so the first 23 such
        // steps walk through the preset pumps.
        if (++pump >= session.pumps.size()) session.pumps.emplace_back();
        break;
      case 1: {
        const auto code = static_cast<std::int16_t>(static_cast<std::uint16_t>(take() | (take() << 8)));
        session.pumps[pump].push_back(input::key_event(code));
        break;
      }
      case 2:
        session.pumps[pump].push_back(input::key_event(command_key(take())));
        break;
      case 3: {
        const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(take() | (take() << 8)));
        const auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>(take() | (take() << 8)));
        session.pumps[pump].push_back(input::move_event(x, y));
        break;
      }
      case 4:
        session.pumps[pump].push_back(input::kClickEvent);
        break;
      default:
        // Only op 5 itself gives a click and a double-click. 11, 17 and so on up to 251 give a
        // move scaled to x 0..1020 and y 0..765.
        if (op == 5) {
          session.pumps[pump].push_back(input::kClickEvent);
          session.pumps[pump].push_back(input::kDoubleClickEvent);
        } else {
          session.pumps[pump].push_back(input::move_event(take() * 4, take() * 3));
        }
        break;
    }
  }
  return session;
}

std::string run_differential(const Session& session) {
  animation::AnimationState state;
  DifferentialForm form(session, state);
  // Form_Activate drives the program, which calls back into the form's DoEvents and show_slot.
  animation::Form_Activate(state, form);
  return form.problem();
}

}  // namespace model
