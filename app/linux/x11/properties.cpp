#include "properties.h"

#include <algorithm>
#include <cstring>

namespace app::x11 {

std::vector<long> read_property(Display* display, Window window, const char* name, Atom type,
                                long most_items) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, most_items, False, type,
                         &actual_type, &format, &count, &bytes_after, &data) != Success) {
    return items;
  }
  if (data != nullptr && actual_type == type && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    items.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

void send_to_root(Display* display, Window root, Window window, Atom type, long mask,
                  std::string_view bytes) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = type;
  message.xclient.format = bytes.empty() ? 32 : 8;
  if (!bytes.empty())
    std::memcpy(message.xclient.data.b, bytes.data(), std::min(bytes.size(), sizeof message.xclient.data.b));
  XSendEvent(display, root, False, mask, &message);
}

}  // namespace app::x11
