// Keyboard and mouse handlers, alone and through the cycle with the recording form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "cycle.h"
#include "keyboard.h"
#include "mouse.h"
#include "pointer_units.h"
#include "recording_form.h"

namespace {

using animation::AnimationState;
using testing_support::RecordingForm;
namespace command = animation::command;
namespace ts = testing_support;

constexpr int kUntouched = 1;  // n before each key; 1 is what no key stores

TEST(Keyboard, TableAndEscape) {
  struct Case {
    char character;
    int request;
  };
  const Case cases[] = {{'-', -1}, {'+', 3}, {',', 3}, {'/', -2}, {'*', 2}, {' ', 2}, {'.', 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.character));
    AnimationState state;
    state.n = kUntouched;
    RecordingForm form(1);
    std::int16_t code = static_cast<unsigned char>(c.character);
    input::Picture1_KeyPress(state, form, code);
    EXPECT_EQ(state.n, c.request);
    EXPECT_EQ(code, c.character);
    EXPECT_FALSE(form.ended());
  }
  AnimationState state;
  RecordingForm form(1);
  std::int16_t escape = 27;
  input::Picture1_KeyPress(state, form, escape);
  EXPECT_TRUE(form.ended());
  EXPECT_EQ(state, AnimationState{});
  // The program's key table holds these keys and no other.
  for (const input::KeyBinding& binding : input::kKeyTable) {
    EXPECT_TRUE(std::any_of(
        std::begin(cases), std::end(cases),
        [&](const Case& c) { return static_cast<unsigned char>(c.character) == binding.character_code; }))
        << "key " << binding.character_code << " is not in this table";
  }
}

// Every other 16-bit code, including ones whose low byte is a command character, does nothing.
TEST(Keyboard, EveryOtherCodeChangesNothing) {
  for (int code = std::numeric_limits<std::int16_t>::min(); code <= std::numeric_limits<std::int16_t>::max();
       ++code) {
    if (code == input::kEscapeCode ||
        std::any_of(input::kKeyTable.begin(), input::kKeyTable.end(),
                    [&](const input::KeyBinding& binding) { return binding.character_code == code; })) {
      continue;
    }
    AnimationState state;
    state.n = kUntouched;
    RecordingForm form(1);
    auto key_ascii = static_cast<std::int16_t>(code);
    input::Picture1_KeyPress(state, form, key_ascii);
    ASSERT_EQ(state.n, kUntouched) << "code " << code;
    ASSERT_FALSE(form.ended()) << "code " << code;
  }
}

// Runs the program with scripted input at the given loop pumps (pump 1 = after the first cycle)
// and returns the slots shown by the cycle, without the binding's slot 0.
std::vector<int> shown_in_loop(const std::map<int, std::vector<ts::InputEvent>>& at_loop_pump, int cycles,
                               AnimationState* final_state = nullptr) {
  AnimationState state;
  RecordingForm form(23 + cycles);
  for (const auto& [pump, events] : at_loop_pump) form.script(23 + pump, events);
  animation::Form_Activate(state, form);
  if (final_state != nullptr) *final_state = state;
  std::vector<int> shown = form.shown();
  shown.erase(shown.begin());
  return shown;
}

// Input at given loop pumps, and the slots the cycle must then show.
struct LoopCase {
  const char* name;
  std::map<int, std::vector<ts::InputEvent>> input;
  std::vector<int> shown;
};

template <std::size_t N>
void expect_shown(const LoopCase (&cases)[N]) {
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown_in_loop(c.input, static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST(Keyboard, ThroughTheCycle) {
  const LoopCase cases[] = {
      {"minus while running forward goes back two, then one a cycle",
       {{2, {ts::key('-')}}},
       {1, 2, 0, 23, 22}},
      {"slash right after start steps back and stands", {{1, {ts::key('/')}}}, {1, 0, 0, 0}},
      {"slash after plus stops where it is", {{1, {ts::key('+')}}, {2, {ts::key('/')}}}, {1, 3, 3, 3}},
      {"plus twice moves two frames each time", {{1, {ts::key('+')}}, {2, {ts::key('+')}}}, {1, 3, 5, 6}},
      {"two keys in one pump: the last wins", {{1, {ts::key('-'), ts::key('+')}}}, {1, 3, 4}},
      {"step forward while standing, with each step key",
       {{1, {ts::key('.')}}, {2, {ts::key('*')}}, {3, {ts::key(' ')}}, {4, {ts::key('*')}}},
       {1, 2, 3, 4, 5, 5}},
      {"letters, digits and others do nothing", {{1, {ts::key('a'), ts::key('7'), ts::key('=')}}}, {1, 2, 3}},
      {"comma runs forward like plus, then slash stops",
       {{1, {ts::key(',')}}, {2, {ts::key('/')}}},
       {1, 3, 3}},
  };
  expect_shown(cases);
}

TEST(Pointer, ClientPixelsToUnits) {
  struct Case {
    int x;
    int y;
    float units_x;
    float units_y;
  };
  const Case cases[] = {
      {2, 2, 0.0F, 0.0F},                                             // inner top-left
      {0, 0, -2 * 14.882805824279785F / 1014, -2 * 29.84375F / 764},  // border: small negatives
      {1015, 735, 14.868128F, 28.6328125F},                           // far visible corner
      {1016, 766, 14.882805824279785F, 29.84375F},                    // far corner of the whole inner area
      {2 + 507, 2 + 382, 7.4414029F, 14.921875F},                     // centre
      {-500, -300, -7.3680163F, -11.796875F},                         // far outside with a button held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const input::PictureUnits units = input::client_px_to_units(c.x, c.y);
    EXPECT_FLOAT_EQ(units.x, c.units_x);
    EXPECT_FLOAT_EQ(units.y, c.units_y);
  }
}

TEST(Pointer, PositionSetsPauseLength) {
  struct Case {
    int x;
    int y;
    float k;
  };
  const Case cases[] = {
      {2, 400, 0.0F},         // left edge
      {600, 2, 0.0F},         // top edge
      {1015, 735, 12771.5F},  // visible bottom-right: about 12,770
      {1016, 766, 13325.0F},  // whole inner area: about 13,325
      {0, 400, -13.61F},      // border: negative, an empty pause
      {0, 0, 0.0069F},        // both negative: positive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    AnimationState state;
    const input::PictureUnits u = input::client_px_to_units(c.x, c.y);
    input::Picture1_MouseMove(state, 1, 0, u.x, u.y);
    EXPECT_NEAR(state.k, c.k, 1.0F);
    // Formed in double, rounded once.
    EXPECT_EQ(state.k, static_cast<float>(static_cast<double>(u.x) * 30.0 * static_cast<double>(u.y)));
    EXPECT_EQ(state.n, 0);
  }
}

TEST(Pointer, ProductOutsideFloatRangeLeavesPauseAlone) {
  AnimationState state;
  state.k = 77.0F;
  EXPECT_THROW(input::Picture1_MouseMove(state, 0, 0, 3e38F, 3e38F), std::range_error);
  EXPECT_EQ(state.k, 77.0F);
}

TEST(Click, SavesAndRestoresTheRunWithARequestPending) {
  AnimationState state;
  state.n = command::kRunBackward;  // waiting, not yet consumed
  state.m = 0, state.mm = 1, state.k = 500.0F;
  input::Picture1_Click(state);
  EXPECT_EQ(state.nm, 1);
  EXPECT_EQ(state.n1, command::kRunBackward);
  EXPECT_EQ(state.mm1, 1);
  EXPECT_EQ(state.m1, 0);

  input::Picture1_MouseMove(state, 0, 0, 1.0F, 2.0F);  // a step request replaces n
  EXPECT_EQ(state.n, command::kStepForward);
  EXPECT_EQ(state.k, 10000.0F);
  state.m = 0, state.mm = 0;  // as the next cycle would leave them

  input::Picture1_Click(state);
  EXPECT_EQ(state.nm, 0);
  EXPECT_EQ(state.n, command::kRunBackward);  // handed back, consumed by the next cycle
  EXPECT_EQ(state.mm, 1);
  EXPECT_EQ(state.m, 0);
  EXPECT_EQ(state.k, 10000.0F);  // not saved, not restored
}

TEST(StepMode, ThroughTheCycle) {
  // A move to client row y_px, with the pointer's column fixed.
  const auto at = [](int y_px) { return input::move_event(200, y_px); };
  const LoopCase cases[] = {
      {"down steps forward, up steps back",
       {{1, {ts::kClick}}, {2, {at(100)}}, {3, {at(200)}}, {4, {at(150)}}},
       {1, 2, 3, 4, 3, 3}},
      {"first move stops a requested run without moving",
       {{1, {ts::key('+')}}, {2, {ts::kClick}}, {3, {at(100)}}, {4, {at(200)}}},
       {1, 3, 4, 4, 5}},
      {"sideways counts as down", {{1, {ts::kClick, at(500)}}, {2, {at(500)}}}, {1, 2, 3}},
      {"several moves in one pump give one step, by the last two",
       {{1, {ts::kClick, at(500)}}, {2, {at(900), at(700), at(600)}}},
       {1, 2, 1, 1}},
      {"second click restores the run",
       {{1, {ts::key('-')}}, {2, {ts::kClick}}, {3, {at(100)}}, {4, {ts::kClick}}},
       {1, 23, 22, 22, 21, 20}},
      {"keys still act in step mode; a move in the same pump overwrites them",
       {{1, {ts::kClick}}, {2, {ts::key('-'), at(400)}}, {3, {ts::key('-')}}},
       {1, 2, 3, 1, 0}},
  };
  expect_shown(cases);
}

TEST(DoubleClick, TogglesStepModeThenEnds) {
  AnimationState state;
  RecordingForm form(1000);
  form.script(23 + 2, {ts::kClick, input::kDoubleClickEvent, ts::key('+')});
  animation::Form_Activate(state, form);
  EXPECT_TRUE(form.ended());
  EXPECT_EQ(state.nm, 1);
  EXPECT_EQ(state.n, command::kRunning);
  EXPECT_EQ(form.shown(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
