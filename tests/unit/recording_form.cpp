#include "recording_form.h"

namespace testing_support {

std::string describe(const Call& call) {
  static const char* const kNames[] = {"bind", "show", "spin", "pump"};
  return std::string(kNames[call.kind]) + " " + std::to_string(call.value);
}

void RecordingForm::DoEvents(animation::AnimationState& state) {
  if (ended_) return;
  ++pumps_;
  calls_.push_back({Call::kPump, static_cast<std::uint64_t>(pumps_)});
  states_.push_back(state);
  if (auto found = scripts_.find(pumps_); found != scripts_.end()) {
    input::deliver_until_ended(found->second, state, *this);
  }
  if (pumps_ >= pump_limit_) ended_ = true;
}

std::vector<int> RecordingForm::shown() const {
  std::vector<int> slots;
  for (const Call& call : calls_) {
    if (call.kind == Call::kShow) slots.push_back(static_cast<int>(call.value));
  }
  return slots;
}

InputEvent key(char character) { return input::key_event(static_cast<unsigned char>(character)); }

}  // namespace testing_support
