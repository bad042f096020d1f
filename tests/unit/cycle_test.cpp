// The animation cycle, its start-up and its pause, driven through the recording form.
#include "cycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "recording_form.h"

namespace {

using animation::AnimationState;
using testing_support::Call;
using testing_support::RecordingForm;
namespace command = animation::command;

enum class RunState { kForwardByRequest, kForwardAtStart, kBackward, kStanding };

// The fields each run state leaves, as the cycle leaves them, by RunState.
struct RunFields {
  const char* name;
  int n, m, mm;
};
constexpr RunFields kRunFields[] = {
    {"running forward, mm = 1", 1, 0, 1},
    {"running forward, mm = 0", 1, 0, 0},
    {"running backward", 1, 1, 0},
    {"standing still", 0, 0, 0},
};

const RunFields& fields_of(RunState run) { return kRunFields[static_cast<int>(run)]; }

AnimationState with_run(RunState run, int frame, int request) {
  AnimationState s;
  s.l = frame;
  s.n = request != 0 ? request : fields_of(run).n;
  s.m = fields_of(run).m;
  s.mm = fields_of(run).mm;
  return s;
}

const char* name(RunState run) { return fields_of(run).name; }

// The effect of one cycle, by the state at its start and the request waiting in n.
TEST(Cycle, EffectOfOneCycle) {
  constexpr int kNone = 0;
  struct Row {
    RunState before;
    int request;
    int frames;
    RunState after;
  };
  const Row rows[] = {
      // "any" state with a run request
      {RunState::kForwardByRequest, command::kRunBackward, -2, RunState::kBackward},
      {RunState::kForwardAtStart, command::kRunBackward, -2, RunState::kBackward},
      {RunState::kBackward, command::kRunBackward, -2, RunState::kBackward},
      {RunState::kStanding, command::kRunBackward, -2, RunState::kBackward},
      {RunState::kForwardByRequest, command::kRunForward, +2, RunState::kForwardByRequest},
      {RunState::kForwardAtStart, command::kRunForward, +2, RunState::kForwardByRequest},
      {RunState::kBackward, command::kRunForward, +2, RunState::kForwardByRequest},
      {RunState::kStanding, command::kRunForward, +2, RunState::kForwardByRequest},
      // stop and step requests
      {RunState::kForwardByRequest, command::kStepBack, 0, RunState::kStanding},
      {RunState::kBackward, command::kStepBack, 0, RunState::kStanding},
      {RunState::kForwardAtStart, command::kStepBack, -1, RunState::kStanding},
      {RunState::kStanding, command::kStepBack, -1, RunState::kStanding},
      {RunState::kForwardByRequest, command::kStepForward, 0, RunState::kStanding},
      {RunState::kBackward, command::kStepForward, 0, RunState::kStanding},
      {RunState::kForwardAtStart, command::kStepForward, +1, RunState::kStanding},
      {RunState::kStanding, command::kStepForward, +1, RunState::kStanding},
      // no request
      {RunState::kForwardByRequest, kNone, +1, RunState::kForwardByRequest},
      {RunState::kForwardAtStart, kNone, +1, RunState::kForwardAtStart},
      {RunState::kBackward, kNone, -1, RunState::kBackward},
      {RunState::kStanding, kNone, 0, RunState::kStanding},
  };
  for (const Row& row : rows) {
    for (const int frame : {0, 1, 11, 22, 23}) {
      SCOPED_TRACE(std::string(name(row.before)) + ", request " + std::to_string(row.request) + ", frame " +
                   std::to_string(frame));
      AnimationState state = with_run(row.before, frame, row.request);
      state.k = 1234.5F;  // untouched by the cycle, like every field below
      state.m1 = 1, state.mm1 = 1, state.n1 = -2, state.nm = 1, state.yyy = 3.25F;
      animation::advance_frame(state);

      AnimationState expected = with_run(row.after, (frame + row.frames + 24) % 24, 0);
      expected.k = 1234.5F;
      expected.m1 = 1, expected.mm1 = 1, expected.n1 = -2, expected.nm = 1, expected.yyy = 3.25F;
      EXPECT_EQ(state, expected) << "l=" << state.l << " n=" << state.n << " m=" << state.m
                                 << " mm=" << state.mm;
    }
  }
}

TEST(FormActivate, ShowsSlideOneAtOnceThenBindsThenLoopsForward) {
  AnimationState state;
  const int loop_pumps = 30;
  RecordingForm form(23 + loop_pumps);
  animation::Form_Activate(state, form);

  std::vector<Call> expected = {{Call::kBind, 0}, {Call::kShow, 0}};
  for (std::uint64_t slot = 1; slot < 24; ++slot) {
    expected.push_back({Call::kBind, slot});
    expected.push_back({Call::kPump, slot});
  }
  for (int cycle = 1; cycle <= loop_pumps; ++cycle) {
    expected.push_back({Call::kShow, static_cast<std::uint64_t>(cycle % 24)});
    expected.push_back({Call::kSpin, 1000001});
    expected.push_back({Call::kPump, static_cast<std::uint64_t>(23 + cycle)});
  }
  ASSERT_EQ(form.calls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(form.calls()[i], expected[i])
        << "call " << i << ": " << describe(form.calls()[i]) << " instead of " << describe(expected[i]);
  }
  EXPECT_EQ(state.n, command::kRunning);
  EXPECT_EQ(state.mm, 0);  // the start run is not a requested one
}

// Handlers run at the pumps between bindings; the initialisation then overwrites only n and k.
TEST(FormActivate, InputDuringBindingSurvivesExceptCommandAndPause) {
  AnimationState state;
  RecordingForm form(24);
  form.script(3, {testing_support::key('-'), input::move_event(140, 80)});
  // 256 pixels below the inner area's top edge: exactly 10 picture units.
  form.script(7, {testing_support::kClick, input::move_event(340, 2 + 256)});
  animation::Form_Activate(state, form);

  const AnimationState at_start_of_cycle = form.state_at_pumps().at(23);
  AnimationState expected;
  expected.n1 = -1;  // saved by the click: the "-" request was waiting
  expected.nm = 1;
  expected.yyy = 10.0F;
  // The first cycle started from l = 0 with n = 1 and k = 1000000, and stepping mode kept.
  expected.l = 1;
  expected.n = command::kRunning;
  expected.k = 1000000.0F;
  EXPECT_EQ(at_start_of_cycle, expected);
}

TEST(FormActivate, EndDuringBindingStopsBeforeTheCycle) {
  struct Case {
    const char* name;
    std::vector<input::InputEvent> events;
  };
  for (const Case& c :
       {Case{"escape", {input::key_event(27)}}, Case{"double-click", testing_support::kDoubleClick}}) {
    SCOPED_TRACE(c.name);
    AnimationState state;
    RecordingForm form(1000);
    std::vector<input::InputEvent> events = c.events;
    events.push_back(testing_support::key('+'));
    form.script(5, events);
    animation::Form_Activate(state, form);

    EXPECT_EQ(form.shown(), std::vector<int>{0});
    EXPECT_EQ(form.calls().back(), (Call{Call::kPump, 5}));
    EXPECT_EQ(state.n, 0) << "a key after the end was delivered, or the cycle was initialised";
  }
}

TEST(Cycle, EndInTheLoopShowsNothingMore) {
  AnimationState state;
  RecordingForm form(1000);
  form.script(23 + 4, {input::key_event(27), testing_support::key('-')});
  animation::Form_Activate(state, form);

  EXPECT_EQ(form.shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(form.calls().back(), (Call{Call::kPump, 27}));
}

TEST(Pause, TurnCounts) {
  struct Case {
    float k;
    std::uint64_t turns;
  };
  const Case cases[] = {
      {0.0F, 1},
      {0.5F, 1},
      {1.0F, 2},
      {1000000.0F, 1000001},
      {12770.4F, 12771},
      {-0.5F, 0},
      {-1.0F, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e30F, std::numeric_limits<std::uint64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(animation::pause_turns(c.k), c.turns);

    AnimationState state;
    state.k = c.k;
    RecordingForm form(1);
    animation::Pause(state, form);
    EXPECT_EQ(form.calls(), (std::vector<Call>{{Call::kSpin, c.turns}, {Call::kPump, 1}}));
  }
}

}  // namespace
