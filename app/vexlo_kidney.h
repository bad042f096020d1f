// The window VexloKidney: its picture area Picture1, the slot table pics, the window that shows
// them and the pacing of shows: the animation's form (animation::Form: bind, show, pump, spin,
// end) on the window a system gives it (window.h). The chief header of the program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "animation_state.h"
#include "form.h"
#include "frame_pacer.h"
#include "jpeg_decoder.h"
#include "program_window.h"

namespace app {

class VexloKidney final : public animation::Form {
 public:
  // How shows are paced: at most one per display refresh, or not at all (for measuring the
  // cost of showing a slide).
  enum class Pacing { kDisplayRefresh, kImmediate };

  // Opens the window with its caption and an empty picture area: the system's own where it has
  // one (desktop::own_window), else SDL's (SdlWindow). Throws std::runtime_error naming what
  // failed.
  explicit VexloKidney(Pacing pacing = Pacing::kDisplayRefresh);

  // Window pixels per designed pixel, across and down: 1, or the desktop's scale where it fits.
  [[nodiscard]] int scale() const { return window_->scale(); }

  // Binding decodes the slide into its slot's planes (1.5 bytes a pixel), once; binding a
  // bound slot again decodes it again. Showing converts a slot's planes into the window only
  // when another slot is on screen.
  void bind_slot(int slot) override;
  void show_slot(int slot) override;
  // Drains the window system's whole queue: window events are the window's own (closing it ends
  // the program; a lost or resized picture is drawn again), input events go to the handlers.
  void DoEvents(animation::AnimationState& state) override;
  void spin_pause_turns(std::uint64_t turns) override;
  void end() override { ended_ = true; }
  [[nodiscard]] bool ended() const override { return ended_; }

 private:
  decode::JpegDecoder decoder_;
  std::unique_ptr<ProgramWindow> window_;
  std::optional<FramePacer> pacer_;
  std::array<decode::YuvPicture, animation::kFrameCount> pics_;  // the slot table
  int displayed_slot_ = -1;                                      // Picture1's picture; none at creation
  bool ended_ = false;
};

}  // namespace app
