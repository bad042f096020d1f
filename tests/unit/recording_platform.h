// A Platform for tests: plays scripted input at each pump and records everything the
// animation asks of the window system, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "animation_state.h"
#include "keyboard.h"
#include "mouse.h"
#include "platform.h"
#include "pointer_units.h"

namespace testing_support {

struct Call {
  enum Kind { kBind, kShow, kSpin, kPump } kind;
  std::uint64_t value;  // slot for bind and show, turns for spin, pump number (from 1) for pump

  friend bool operator==(const Call&, const Call&) = default;
};
std::string describe(const Call& call);

class RecordingPlatform;
// One input event, played inside a pump.
using Event = std::function<void(animation::AnimationState&, RecordingPlatform&)>;

Event key(char character);
Event key_code(std::int16_t code);
Event move_to_client_px(int x, int y);
Event move_to_units(float x, float y);
Event click();
Event double_click();  // the click before it, then the double-click, as the platform delivers

class RecordingPlatform : public animation::Platform {
 public:
  // The program is ended by the fake after pump number pump_limit, so the endless cycle returns.
  RecordingPlatform(animation::AnimationState& state, int pump_limit)
      : state_(state), pump_limit_(pump_limit) {}

  // Events to play, in order, during pump number `pump` (counted from 1).
  void script(int pump, std::vector<Event> events) { scripts_[pump] = std::move(events); }

  void bind_slot(int slot) override { calls_.push_back({Call::kBind, static_cast<std::uint64_t>(slot)}); }
  void show_slot(int slot) override { calls_.push_back({Call::kShow, static_cast<std::uint64_t>(slot)}); }
  void spin_pause_turns(std::uint64_t turns) override { calls_.push_back({Call::kSpin, turns}); }
  void DoEvents() override;
  void end() override { ended_ = true; }
  [[nodiscard]] bool ended() const override { return ended_; }

  [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
  // Slots shown, in order.
  [[nodiscard]] std::vector<int> shown() const;
  // State as it was at the start of each pump, before that pump's events.
  [[nodiscard]] const std::vector<animation::AnimationState>& state_at_pumps() const { return states_; }

 private:
  animation::AnimationState& state_;
  int pump_limit_;
  int pumps_ = 0;
  bool ended_ = false;
  std::map<int, std::vector<Event>> scripts_;
  std::vector<Call> calls_;
  std::vector<animation::AnimationState> states_;
};

}  // namespace testing_support
