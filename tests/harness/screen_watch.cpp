#include "screen_watch.h"

#include <X11/extensions/Xdamage.h>

#include <stdexcept>

namespace harness {

ScreenWatch::ScreenWatch(XClient& client, Window window, const SlideMatcher& matcher)
    : client_(client), window_(window), matcher_(matcher) {
  Display* display = client_.display();
  int error_base = 0;
  if (XDamageQueryExtension(display, &damage_event_base_, &error_base) == 0) {
    throw std::runtime_error("the X server has no DAMAGE extension");
  }
  // One report per drawing request: a present is one put of the window's pixels.
  damage_ = XDamageCreate(display, window_, XDamageReportRawRectangles);
  XSync(display, False);
}

ScreenWatch::~ScreenWatch() {
  XDamageDestroy(client_.display(), damage_);
  XSync(client_.display(), False);
}

ScreenWatch::Look ScreenWatch::look() {
  Display* display = client_.display();
  // Events carry the serial of the last request of ours the server had processed when they
  // were made: reports older than the capture's serial came before it.
  const unsigned long capture_serial = NextRequest(display);
  const int slot = matcher_.identify(client_.capture(window_));
  int presents = carried_presents_;
  carried_presents_ = 0;
  while (XEventsQueued(display, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != damage_event_base_ + XDamageNotify) continue;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // A put onto a partly covered window is reported as several rectangles; the last has no
    // "more" flag.
    if (damage.drawable != window_ || damage.more != False) continue;
    if (damage.serial < capture_serial) {
      ++presents;
    } else {
      ++carried_presents_;
    }
  }
  return {slot, presents};
}

}  // namespace harness
