#include "error_dialog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "startup_notification.h"

namespace app::x11 {
namespace {

constexpr int kPaddingPx = 16;
constexpr std::size_t kLineChars = 60;
constexpr const char* kTitle = "vexlo-kidney";
constexpr std::string_view kButtonText = "OK";
constexpr int kButtonTextLength = static_cast<int>(kButtonText.size());

// Breaks the message at spaces into lines of at most kLineChars characters where it can.
std::vector<std::string> wrap(std::string_view message) {
  std::vector<std::string> lines;
  while (message.size() > kLineChars) {
    std::size_t cut = message.rfind(' ', kLineChars);
    if (cut == std::string_view::npos || cut == 0) cut = kLineChars;
    lines.emplace_back(message.substr(0, cut));
    message.remove_prefix(std::min(message.size(), cut + (message[cut] == ' ' ? 1 : 0)));
  }
  lines.emplace_back(message);
  return lines;
}

struct Dialog {
  Display* display;
  Window root;
  Window window;
  XFontStruct* font;
  GC gc;
  std::vector<std::string> lines;
  XRectangle button;
  int line_height_px;
};

void draw(const Dialog& d) {
  XClearWindow(d.display, d.window);
  int baseline = kPaddingPx + d.font->ascent;
  for (const std::string& line : d.lines) {
    XDrawString(d.display, d.window, d.gc, kPaddingPx, baseline, line.c_str(), static_cast<int>(line.size()));
    baseline += d.line_height_px;
  }
  XDrawRectangle(d.display, d.window, d.gc, d.button.x, d.button.y, d.button.width, d.button.height);
  const int text_width = XTextWidth(d.font, kButtonText.data(), kButtonTextLength);
  XDrawString(d.display, d.window, d.gc, d.button.x + (d.button.width - text_width) / 2,
              d.button.y + (d.button.height + d.font->ascent - d.font->descent) / 2, kButtonText.data(),
              kButtonTextLength);
}

bool inside(const XRectangle& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Runs the dialog until it is closed.
void run(Dialog& d) {
  const Atom wm_protocols = XInternAtom(d.display, "WM_PROTOCOLS", False);
  const Atom wm_delete = XInternAtom(d.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d.display, d.window, const_cast<Atom*>(&wm_delete), 1);
  XSelectInput(d.display, d.window,
               ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  XMapRaised(d.display, d.window);
  bool pressed_on_button = false;
  while (true) {
    XEvent event;
    XNextEvent(d.display, &event);
    switch (event.type) {
      case MapNotify: {
        // The dialog is the launch's window now: the launcher's busy cursor can end.
        x11::complete_launch(d.display, d.window);
        // With a window manager the dialog gets the keyboard from it; without one, nobody gives
        // it (the focus is nowhere, or on the root window), and Return or Escape would go nowhere.
        Window focus = None;
        int revert = 0;
        XGetInputFocus(d.display, &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == d.root) {
          XSetInputFocus(d.display, d.window, RevertToParent, CurrentTime);
        }
        break;
      }
      case Expose:
        if (event.xexpose.count == 0) draw(d);
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) return;
        break;
      }
      case ButtonPress:
        pressed_on_button =
            event.xbutton.button == Button1 && inside(d.button, event.xbutton.x, event.xbutton.y);
        break;
      case ButtonRelease:
        if (pressed_on_button && inside(d.button, event.xbutton.x, event.xbutton.y)) return;
        pressed_on_button = false;
        break;
      case ClientMessage:
        if (event.xclient.message_type == wm_protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == wm_delete) {
          return;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

void show_error_dialog(std::string_view message) noexcept {
  try {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) {
      x11::complete_launch(display, DefaultRootWindow(display));  // no dialog: end the launch all the same
      XCloseDisplay(display);
      return;
    }
    Dialog d{display, None, None, font, nullptr, wrap(message), {}, font->ascent + font->descent + 2};
    int text_width = 0;
    for (const std::string& line : d.lines) {
      text_width = std::max(text_width, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
    }
    const int button_width = XTextWidth(font, kButtonText.data(), kButtonTextLength) + 4 * kPaddingPx;
    const int button_height = d.line_height_px + kPaddingPx / 2;
    const int width = std::max(text_width, button_width) + 2 * kPaddingPx;
    const int text_height = static_cast<int>(d.lines.size()) * d.line_height_px;
    const int height = kPaddingPx + text_height + kPaddingPx + button_height + kPaddingPx;
    d.button = {static_cast<short>((width - button_width) / 2),
                static_cast<short>(height - kPaddingPx - button_height),
                static_cast<unsigned short>(button_width), static_cast<unsigned short>(button_height)};

    // A display name may name a screen the server does not have ("-1"): the dialog then goes on
    // the first screen rather than nowhere.
    const int named_screen = DefaultScreen(display);
    const int screen = named_screen >= 0 && named_screen < ScreenCount(display) ? named_screen : 0;
    const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - height) / 3);
    d.root = RootWindow(display, screen);
    d.window = XCreateSimpleWindow(display, d.root, x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 1, BlackPixel(display, screen),
                                   WhitePixel(display, screen));
    XStoreName(display, d.window, kTitle);
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
      hints->flags = PPosition | PMinSize | PMaxSize;
      hints->x = x;
      hints->y = y;
      hints->min_width = hints->max_width = width;
      hints->min_height = hints->max_height = height;
      XSetWMNormalHints(display, d.window, hints);
      XFree(hints);
    }
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog_type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, d.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog_type), 1);
    long pid = getpid();
    XChangeProperty(display, d.window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    // Started from a desktop menu, the program shows this dialog instead of its window: the
    // dialog belongs to the launch, as the window would have.
    x11::mark_launch(display, d.window);
    XGCValues values{};
    values.foreground = BlackPixel(display, screen);
    values.background = WhitePixel(display, screen);
    values.font = font->fid;
    d.gc = XCreateGC(display, d.window, GCForeground | GCBackground | GCFont, &values);

    run(d);

    XFreeGC(display, d.gc);
    XDestroyWindow(display, d.window);
    XFreeFont(display, font);
    XCloseDisplay(display);
  } catch (...) {
    // Out of memory while wrapping the text: stderr has the message already.
  }
}

}  // namespace app::x11
