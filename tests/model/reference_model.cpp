/*
 * Models the viewer in two steps. The input handlers only record a pending request, a pause length
 * from the pointer, or a step-mode toggle. cycle then turns the pending request and the run state
 * into a frame step and a new run state through one table lookup. click saves the run state on
 * entering step mode and restores it on leaving. Once ended_ is set, key, move and click do
 * nothing.
 */
#include "reference_model.h"

#include <array>

namespace model {
namespace {

// Requests in the order of the effect table's columns.
constexpr std::array<int, 4> kRequests = {-1, 3, -2, 2};

// Gives the request's column in kRequests, e.g. 3 gives 1. No request, or one not listed, gives 4,
// the "none" column.
int request_column(const std::optional<int>& request) {
  if (!request) return 4;
  for (int i = 0; i < 4; ++i) {
    if (kRequests[static_cast<std::size_t>(i)] == *request) return i;
  }
  return 4;
}

}  // namespace

// A pending request shows as the command; without one, the command is 0 when standing and 1
// otherwise.
int ReferenceModel::command_of(const RunState& state) {
  if (state.request) return *state.request;
  return state.run == Run::kStanding ? 0 : 1;
}

void ReferenceModel::key(std::int16_t code) {
  if (ended_) return;
  switch (code) {
    case 27:
      ended_ = true;
      break;
    case '-':
      now_.request = -1;
      break;
    case '+':
    case ',':
      now_.request = 3;
      break;
    case '/':
      now_.request = -2;
      break;
    case '*':
    case ' ':
    case '.':
      now_.request = 2;
      break;
    default:
      break;
  }
}

void ReferenceModel::move_to_client_px(int x, int y) {
  if (ended_) return;
  // Picture units: 14.882805824279785 across the 1014-pixel inner width, 29.84375 down its
  // 764 pixels; the inner area starts at client pixel (2, 2).
  const auto ux = static_cast<float>((x - 2) * 14.882805824279785 / 1014.0);
  // E.g. x 509, y 384 give ux = 507 * 14.8828 / 1014, about 7.44, and uy = 382 * 29.84375 / 764,
  // about 14.92.
  const auto uy = static_cast<float>((y - 2) * 29.84375 / 764.0);
  if (!step_mode_) {
    pause_length_ = static_cast<float>(static_cast<double>(ux) * 30.0 * static_cast<double>(uy));
    return;
  }
  pause_length_ = 10000.0F;
  // In step mode the pause is fixed. A move downward or level against the last step's y asks for
  // 2, and a move upward asks for -2.
  now_.request = uy >= last_step_y_ ? 2 : -2;
  last_step_y_ = uy;
}

void ReferenceModel::click() {
  if (ended_) return;
  if (!step_mode_) {
    saved_ = now_;
    step_mode_ = true;
  } else {
    now_ = saved_;
    step_mode_ = false;
  }
}

void ReferenceModel::double_click() {
  if (!ended_) ended_ = true;
}

void ReferenceModel::start_cycle() {
  // The loop starts running forward as at start, whatever was asked during binding.
  now_.request.reset();
  now_.run = Run::kForwardAtStart;
  pause_length_ = 1000000.0F;
}

void ReferenceModel::cycle() {
  struct Effect {
    int frames;
    Run after;  // kStanding etc.; kForwardAtStart in the last column means "unchanged"
  };
  constexpr Run kSame = Run::kForwardAtStart;
  // Rows: forward at start, forward requested, backward, standing.
  // Columns: request -1, 3, -2, 2, none.
  constexpr Effect kEffect[4][5] = {
      {{-2, Run::kBackward},
       {2, Run::kForwardRequested},
       {-1, Run::kStanding},
       {1, Run::kStanding},
       {1, kSame}},
      {{-2, Run::kBackward},
       {2, Run::kForwardRequested},
       {0, Run::kStanding},
       {0, Run::kStanding},
       {1, kSame}},
      {{-2, Run::kBackward},
       {2, Run::kForwardRequested},
       {0, Run::kStanding},
       {0, Run::kStanding},
       {-1, kSame}},
      {{-2, Run::kBackward},
       {2, Run::kForwardRequested},
       {-1, Run::kStanding},
       {1, Run::kStanding},
       {0, kSame}},
  };
  const int column = request_column(now_.request);
  const Effect& effect = kEffect[static_cast<int>(now_.run)][column];
  // The double modulo keeps the frame in 0..23 when the step is negative: frame 0 stepped by -2
  // gives -2 % 24 = -2, and then 22.
  frame_ = ((frame_ + effect.frames) % 24 + 24) % 24;
  // Column 4 leaves the run state as it was, so kSame is never stored.
  if (column != 4) now_.run = effect.after;
  now_.request.reset();
}

Fields ReferenceModel::fields() const {
  return {pause_length_,
          frame_,
          now_.run == Run::kBackward ? 1 : 0,
          now_.run == Run::kForwardRequested ? 1 : 0,
          command_of(now_),
          saved_.run == Run::kBackward ? 1 : 0,
          saved_.run == Run::kForwardRequested ? 1 : 0,
          command_of(saved_),
          step_mode_ ? 1 : 0,
          last_step_y_};
}

}  // namespace model
