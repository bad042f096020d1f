// Tells the user of a failure in a small window as well as on stderr, for when the program was
// started from a desktop menu and nobody reads stderr.
#pragma once

#include <string_view>

namespace app::x11 {

// Shows `message` with an OK button on the X display named by DISPLAY and waits until the user
// closes it: Return, Escape, a click on OK, or the window manager's close. The dialog takes the
// keyboard when nobody else gives it (no window manager). Where a desktop's launch is still
// under way (DESKTOP_STARTUP_ID), the dialog carries its id and ends it once shown, or the launch
// is ended without a dialog where none can be shown. Returns at once when there is no X
// display to show it on or no font to write with. Never throws.
void show_error_dialog(std::string_view message) noexcept;

}  // namespace app::x11
