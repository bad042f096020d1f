#include "recording_platform.h"

namespace testing_support {

std::string describe(const Call& call) {
  static const char* const kNames[] = {"bind", "show", "spin", "pump"};
  return std::string(kNames[call.kind]) + " " + std::to_string(call.value);
}

void RecordingPlatform::DoEvents() {
  if (ended_) return;
  ++pumps_;
  calls_.push_back({Call::kPump, static_cast<std::uint64_t>(pumps_)});
  states_.push_back(state_);
  if (auto found = scripts_.find(pumps_); found != scripts_.end()) {
    for (const Event& event : found->second) {
      if (ended_) break;  // nothing is delivered after the end
      event(state_, *this);
    }
  }
  if (pumps_ >= pump_limit_) ended_ = true;
}

std::vector<int> RecordingPlatform::shown() const {
  std::vector<int> slots;
  for (const Call& call : calls_) {
    if (call.kind == Call::kShow) slots.push_back(static_cast<int>(call.value));
  }
  return slots;
}

Event key_code(std::int16_t code) {
  return [code](animation::AnimationState& state, RecordingPlatform& platform) {
    std::int16_t key_ascii = code;
    input::Picture1_KeyPress(state, platform, key_ascii);
  };
}

Event key(char character) { return key_code(static_cast<std::int16_t>(character)); }

Event move_to_units(float x, float y) {
  return [x, y](animation::AnimationState& state, RecordingPlatform&) {
    input::Picture1_MouseMove(state, 0, 0, x, y);
  };
}

Event move_to_client_px(int x, int y) {
  const input::PictureUnits units = input::client_px_to_units(x, y);
  return move_to_units(units.x, units.y);
}

Event click() {
  return [](animation::AnimationState& state, RecordingPlatform&) { input::Picture1_Click(state); };
}

Event double_click() {
  return [](animation::AnimationState& state, RecordingPlatform& platform) {
    input::Picture1_Click(state);
    input::Picture1_DblClick(platform);
  };
}

}  // namespace testing_support
