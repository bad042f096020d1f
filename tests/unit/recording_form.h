// A Form for tests: delivers scripted input at each pump, through the same delivery as the
// program, and records everything the animation asks of the window system, in order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "animation_state.h"
#include "form.h"
#include "input_event.h"

namespace testing_support {

struct Call {
  enum Kind { kBind, kShow, kSpin, kPump } kind;
  std::uint64_t value;  // slot for bind and show, turns for spin, pump number (from 1) for pump

  friend bool operator==(const Call&, const Call&) = default;
};
std::string describe(const Call& call);

using input::InputEvent;

InputEvent key(char character);
inline constexpr InputEvent kClick = input::kClickEvent;
// A user's double-click as the window system hands it on: the click of its first press, then
// the double-click.
inline const std::vector<InputEvent> kDoubleClick{input::kClickEvent, input::kDoubleClickEvent};

class RecordingForm : public animation::Form {
 public:
  // The program is ended by the fake after pump number pump_limit, so the endless cycle returns.
  explicit RecordingForm(int pump_limit) : pump_limit_(pump_limit) {}

  // Events to deliver, in order, during pump number `pump` (counted from 1).
  void script(int pump, std::vector<InputEvent> events) { scripts_[pump] = std::move(events); }

  void bind_slot(int slot) override { calls_.push_back({Call::kBind, static_cast<std::uint64_t>(slot)}); }
  void show_slot(int slot) override { calls_.push_back({Call::kShow, static_cast<std::uint64_t>(slot)}); }
  void spin_pause_turns(std::uint64_t turns) override { calls_.push_back({Call::kSpin, turns}); }
  void DoEvents(animation::AnimationState& state) override;
  void end() override { ended_ = true; }
  [[nodiscard]] bool ended() const override { return ended_; }

  [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
  // Slots shown, in order.
  [[nodiscard]] std::vector<int> shown() const;
  // State as it was at the start of each pump, before that pump's events.
  [[nodiscard]] const std::vector<animation::AnimationState>& state_at_pumps() const { return states_; }

 private:
  int pump_limit_;
  int pumps_ = 0;
  bool ended_ = false;
  std::map<int, std::vector<InputEvent>> scripts_;
  std::vector<Call> calls_;
  std::vector<animation::AnimationState> states_;
};

}  // namespace testing_support
