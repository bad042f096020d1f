/*
 * Runs the animation's form on a window: the constructor picks the window and the pacer, bind_slot
 * decodes a slide into its slot and has the screen keep it, show_slot draws only a slot not
 * already on screen and then waits for the pacer, and DoEvents drains the window's events.
 * displayed_slot_ links binding and showing: rebinding the slot on screen sets it to -1, so the
 * next show draws it again.
 */
#include "vexlo_kidney.h"

#include <stdexcept>
#include <string>

#include "desktop.h"
#include "input_event.h"
#include "layout.h"
#include "pause_work.h"
#include "sdl_window.h"
#include "slides.h"

namespace app {

VexloKidney::VexloKidney(Pacing pacing) : window_(desktop::own_window(decoder_)) {
  // A null own window means the system offers none, so SDL's window serves instead.
  if (!window_) window_ = std::make_unique<SdlWindow>(decoder_);
  if (pacing == Pacing::kDisplayRefresh) pacer_.emplace(window_->refresh_interval(), desktop::sleep_until);
}

void VexloKidney::bind_slot(int slot) {
  decode::YuvPicture& picture = pics_.at(static_cast<std::size_t>(slot));
  decoder_.decode_slide(slot, slides::jpeg_files()[static_cast<std::size_t>(slot)], picture);
  if (picture.width_px() < layout::kVisibleWidthPx || picture.height_px() < layout::kVisibleHeightPx) {
    throw std::runtime_error("slide " + std::to_string(slot + 1) + " is smaller than the picture area");
  }
  window_->screen().keep(picture);
  if (slot == displayed_slot_) displayed_slot_ = -1;  // its planes changed: convert them again
}

void VexloKidney::show_slot(int slot) {
  if (slot != displayed_slot_) {
    window_->screen().draw(pics_.at(static_cast<std::size_t>(slot)));
    displayed_slot_ = slot;
    window_->picture_presented();
    window_->after_work();
  }
  // The wait runs even when nothing was drawn, so showing the same slot again still takes one
  // refresh.
  if (pacer_) pacer_->wait_for_next_refresh();
}

void VexloKidney::spin_pause_turns(std::uint64_t turns) { animation::spin_turns(turns); }

void VexloKidney::DoEvents(animation::AnimationState& state) {
  WindowEvent event;
  while (!ended_ && window_->poll_event(event)) {
    switch (event.kind) {
      case WindowEvent::Kind::kInput:
        input::deliver_until_ended(event.input.events(), state, *this);
        break;
      case WindowEvent::Kind::kClose:
        end();
        break;
      case WindowEvent::Kind::kExposed:
        window_->screen().redraw();
        break;
      case WindowEvent::Kind::kResized:
        window_->screen().invalidate();
        break;
    }
  }
  if (!ended_) window_->screen().catch_up();
  window_->after_work();
}

}  // namespace app
