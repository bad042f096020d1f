// Ends the desktop's launch feedback on X11 (the freedesktop startup-notification protocol):
// a menu or dock that started the program with DESKTOP_STARTUP_ID shows a busy cursor until the
// program's window says which launch it belongs to and the program says it is up.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <string_view>

namespace app::x11 {

// Marks `window`, before it is first mapped, as the window of the launch DESKTOP_STARTUP_ID
// names (_NET_STARTUP_ID). Does nothing without the variable.
void mark_launch(Display* display, Window window);

// Once the window is mapped: broadcasts the launch's "remove" message on the screen of `window`
// and takes DESKTOP_STARTUP_ID out of the environment. Does nothing without the variable.
void complete_launch(Display* display, Window window);

// The protocol's message that ends launch `id`: remove: ID="..." with the id's backslashes and
// double quotes escaped by a backslash, so that any id survives.
[[nodiscard]] std::string remove_message(std::string_view id);

}  // namespace app::x11
