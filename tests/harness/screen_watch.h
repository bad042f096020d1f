// Watches the viewer's window the way a test can trust on a busy machine: which slide is on
// screen at each look, and how many pictures the viewer presented since the look before,
// counted by the X server (damage reports). A watcher that was descheduled for a while still
// knows how many frames went by, so no judgement depends on how often it got to look.
#pragma once

#include <X11/Xlib.h>

#include "slide_matcher.h"
#include "x_client.h"

namespace harness {

class ScreenWatch {
 public:
  // Starts counting the window's presents now. Throws std::runtime_error when the display has no
  // DAMAGE extension. `client` and `matcher` must outlive the watch.
  ScreenWatch(XClient& client, Window window, const SlideMatcher& matcher);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  struct Look {
    int slot;      // the slide on screen, or -1 when the picture area shows none
    int presents;  // pictures the window received since the previous look (or since the start)
  };
  // Captures the window and reads off the slide; the presents are those the server carried out
  // between the previous capture and this one, exactly.
  Look look();

 private:
  XClient& client_;
  Window window_;
  const SlideMatcher& matcher_;
  unsigned long damage_ = 0;  // Damage
  int damage_event_base_ = 0;
  int carried_presents_ = 0;  // reported after the last capture, so belonging to the next look
};

}  // namespace harness
