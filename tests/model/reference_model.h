// An independent model of the viewer's behaviour, written from its behaviour tables (the effect
// of one cycle, the key table, the mouse handlers) and not from the production code, so that a
// differential test can hold the two against each other. For the same reason it spells its own
// numbers (24 frames, the picture area's pixels and units) instead of taking the layout's.
#pragma once

#include <cstdint>
#include <optional>

namespace model {

// The ten state fields as the window shows them.
struct Fields {
  float k;
  int l, m, mm, n, m1, mm1, n1, nm;
  float yyy;
};

class ReferenceModel {
 public:
  void key(std::int16_t code);
  void move_to_client_px(int x, int y);
  void click();
  void double_click();  // the click before it comes separately
  void start_cycle();
  void cycle();

  [[nodiscard]] Fields fields() const;
  [[nodiscard]] bool ended() const { return ended_; }

 private:
  enum class Run { kForwardAtStart, kForwardRequested, kBackward, kStanding };
  struct RunState {
    Run run = Run::kStanding;
    std::optional<int> request;
  };
  static int command_of(const RunState& state);

  RunState now_;
  RunState saved_;
  int frame_ = 0;
  float pause_length_ = 0.0F;
  bool step_mode_ = false;
  float last_step_y_ = 0.0F;
  bool ended_ = false;
};

}  // namespace model
