// The window VexloKidney: its picture area Picture1, the slot table pics, and the SDL side of
// the animation's platform (bind, show, pump, spin, end). The chief header of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "animation_state.h"
#include "click_detector.h"
#include "first_slide.h"
#include "jpeg_decoder.h"
#include "platform.h"
#include "sdl_owners.h"

namespace app {

inline constexpr int kClientWidthPx = 1018;
inline constexpr int kClientHeightPx = 736;
inline constexpr std::string_view kCaption =
    "Kidney Cam and Roller Yoke"
    "                "
    "Use: SpaceBar + - / * mouse , .      ESC to Quit";

class VexloKidney final : public animation::Platform {
 public:
  // How presents are paced: by the display's refresh where the system offers it, or not at
  // all (for measuring the cost of showing a slide).
  enum class Pacing { kVsync, kImmediate };

  // Opens the window, centred and not resizable, with its caption and an empty picture area.
  // Slot 0 will take its picture from first_slide. Throws std::runtime_error naming what
  // failed (window, renderer) with SDL_GetError(). video and first_slide must outlive the window.
  VexloKidney(const SdlVideo& video, FirstSlide& first_slide, Pacing pacing = Pacing::kVsync);

  // The animation state, owned by the window for the whole run.
  animation::AnimationState& state() { return state_; }

  // Binding decodes (slot 0: takes the first slide's picture the first time) and uploads;
  // binding a bound slot again replaces its texture.
  void bind_slot(int slot) override;
  void show_slot(int slot) override;
  void DoEvents() override;
  void spin_pause_turns(std::uint64_t turns) override;
  void end() override { ended_ = true; }
  [[nodiscard]] bool ended() const override { return ended_; }

 private:
  void upload(int slot, const decode::Image& image);
  void draw_and_present();
  void dispatch(const SDL_Event& event);
  void key_press(std::int16_t code);
  void text_input(const char* utf8);

  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr border_colors_;                             // one pixel per colour of the picture area's border
  std::array<TexturePtr, animation::kFrameCount> pics_;  // the slot table
  int displayed_slot_ = -1;                              // Picture1's displayed picture; none at creation
  animation::AnimationState state_;
  FirstSlide& first_slide_;
  decode::JpegDecoder decoder_;
  decode::Image decoded_;  // reused by every binding
  input::ClickDetector clicks_;
  std::uint32_t last_button_time_ms_ = 0;  // window-system stamp of the latest button event
  bool have_button_time_ = false;
  bool ended_ = false;
};

}  // namespace app
