#include "monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

namespace app::x11 {
namespace {

// RandR 1.5's monitors of `root`, the primary first; empty where the server has no RandR 1.5.
std::vector<Area> randr_monitors(Display* display, Window root) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XRRQueryExtension(display, &event_base, &error_base) == 0 ||
      XRRQueryVersion(display, &major, &minor) == 0 || (major == 1 && minor < 5)) {
    return {};
  }
  int count = 0;
  XRRMonitorInfo* infos = XRRGetMonitors(display, root, True, &count);
  std::vector<Area> monitors;
  for (int i = 0; i < count; ++i) {
    const Area area{infos[i].x, infos[i].y, infos[i].width, infos[i].height};
    if (area.width_px <= 0 || area.height_px <= 0) continue;
    if (infos[i].primary != 0) {
      monitors.insert(monitors.begin(), area);
    } else {
      monitors.push_back(area);
    }
  }
  if (infos != nullptr) XRRFreeMonitors(infos);
  return monitors;
}

// Xinerama's screens, the first as the primary; empty where it is not active.
std::vector<Area> xinerama_monitors(Display* display) {
  int event_base = 0;
  int error_base = 0;
  if (XineramaQueryExtension(display, &event_base, &error_base) == 0 || XineramaIsActive(display) == 0)
    return {};
  int count = 0;
  XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
  std::vector<Area> monitors;
  for (int i = 0; i < count; ++i) {
    if (screens[i].width > 0 && screens[i].height > 0)
      monitors.push_back({screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
  }
  if (screens != nullptr) XFree(screens);
  return monitors;
}

}  // namespace

std::optional<Area> pointer_monitor(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  std::vector<Area> monitors = randr_monitors(display, attributes.root);
  // Xinerama spans every screen of a display as one: only a display of one screen may use it.
  if (monitors.empty() && ScreenCount(display) == 1) monitors = xinerama_monitors(display);
  if (monitors.empty()) return std::nullopt;
  std::optional<Point> pointer;
  Window root = None;
  Window child = None;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int buttons = 0;
  // False where the pointer is on another screen of the display.
  if (XQueryPointer(display, attributes.root, &root, &child, &root_x, &root_y, &window_x, &window_y,
                    &buttons) != 0)
    pointer = Point{root_x, root_y};
  return monitor_for_new_window(monitors, pointer);
}

}  // namespace app::x11
