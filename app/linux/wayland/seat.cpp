/*
 * Turns the seat's keyboard and pointer events into WindowInput values handed to the sink. The
 * listener functions forward each event to the Seat given as their data. The constructor hooks
 * connection_.seat_changed to follow_devices, so the keyboard and pointer are taken or released as
 * the seat's capabilities change; the destructor unhooks it first. Keys are read only after
 * keymap() has built an xkb keymap and state. key() hands on what a press types and arms the
 * repeat, and the pump must call repeat_keys() with the current time for repeats to come. Pointer
 * events count only while the pointer is on the window's surface.
 */
#include "seat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <cmath>
#include <utility>

namespace app::wayland {
namespace {

// Listener data is the Seat that follow_devices registered with the keyboard or pointer.
Seat& seat_of(void* data) { return *static_cast<Seat*>(data); }

// wl_fixed_t surface units as whole ones, rounded down (also left of and above the surface).
int whole_units(wl_fixed_t value) { return static_cast<int>(std::floor(wl_fixed_to_double(value))); }

void on_keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, std::int32_t fd,
               std::uint32_t size) {
  seat_of(data).keymap(format, fd, size);
}
// Keys already down when the keyboard enters are not typed.
void on_keyboard_enter(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                       wl_surface* /*surface*/, wl_array* /*keys*/) {}
// Leaving also stops a held key from repeating.
void on_keyboard_leave(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                       wl_surface* /*surface*/) {
  seat_of(data).keyboard_left();
}
void on_key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
            std::uint32_t key, std::uint32_t state) {
  seat_of(data).key(key, state);
}
void on_modifiers(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t depressed,
                  std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  seat_of(data).modifiers(depressed, latched, locked, group);
}
void on_repeat_info(void* data, wl_keyboard* /*keyboard*/, std::int32_t rate, std::int32_t delay) {
  seat_of(data).repeat_info(rate, delay);
}
// Entries follow wl_keyboard_listener's order.
constexpr wl_keyboard_listener kKeyboardListener{on_keymap, on_keyboard_enter, on_keyboard_leave,
                                                 on_key,    on_modifiers,      on_repeat_info};

void on_pointer_enter(void* data, wl_pointer* /*pointer*/, std::uint32_t serial, wl_surface* surface,
                      wl_fixed_t x, wl_fixed_t y) {
  seat_of(data).pointer_entered(serial, surface, x, y);
}
void on_pointer_leave(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                      wl_surface* /*surface*/) {
  seat_of(data).pointer_left();
}
void on_motion(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
  seat_of(data).pointer_moved(x, y);
}
void on_button(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
               std::uint32_t button, std::uint32_t state) {
  seat_of(data).button(button, state);
}
// Scroll and frame events are received but not read.
void on_axis(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/,
             wl_fixed_t /*value*/) {}
void on_frame(void* /*data*/, wl_pointer* /*pointer*/) {}
void on_axis_source(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*source*/) {}
void on_axis_stop(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/) {}
void on_axis_discrete(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/,
                      std::int32_t /*discrete*/) {}
void on_axis_value120(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/,
                      std::int32_t /*value*/) {}
// Entries follow wl_pointer_listener's order; the unused events get empty handlers.
constexpr wl_pointer_listener kPointerListener{
    on_pointer_enter, on_pointer_leave, on_motion,    on_button,        on_axis,
    on_frame,         on_axis_source,   on_axis_stop, on_axis_discrete, on_axis_value120};

// The size of the pointer's arrow, in surface units, where the desktop names none.
constexpr int kCursorSize = 24;

}  // namespace

Seat::Seat(Connection& connection, wl_surface* surface, Sink sink)
    : connection_(connection),
      surface_(surface),
      sink_(std::move(sink)),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  // The hook is set before the first look at the devices, and the destructor clears it, so the
  // connection never calls a destroyed Seat.
  connection_.seat_changed = [this] { follow_devices(); };
  follow_devices();
}

Seat::~Seat() {
  connection_.seat_changed = nullptr;
  if (keyboard_ != nullptr) wl_keyboard_release(keyboard_);
  if (pointer_ != nullptr) wl_pointer_release(pointer_);
  if (cursor_surface_ != nullptr) wl_surface_destroy(cursor_surface_);
  if (cursor_theme_ != nullptr) wl_cursor_theme_destroy(cursor_theme_);
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (xkb_ != nullptr) xkb_context_unref(xkb_);
}

void Seat::follow_devices() {
  const std::uint32_t devices = connection_.seat_capabilities();
  const bool has_keyboard = (devices & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool has_pointer = (devices & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (has_keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(connection_.seat());
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!has_keyboard && keyboard_ != nullptr) {
    wl_keyboard_release(keyboard_);
    keyboard_ = nullptr;
    // Clears held_ so that repeat_keys stops repeating a key of a keyboard that is gone.
    held_ = 0;
  }
  if (has_pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(connection_.seat());
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!has_pointer && pointer_ != nullptr) {
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    // A later pointer must enter the window again before its motion counts.
    pointer_on_window_ = false;
  }
}

// The fd is closed on every path. The new keymap and state replace the old ones only once both are
// built, so a keymap that fails keeps the previous one in use. held_ is reset because a keycode
// may mean another key under the new map.
void Seat::keymap(std::uint32_t format, int fd, std::uint32_t size) {
  // A keymap that cannot be read leaves the keys unread, as before any came.
  void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_ != nullptr
                   ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                   : MAP_FAILED;
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(text),
                                                  XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
  held_ = 0;
}

void Seat::type(xkb_keycode_t code) {
  // Escape is checked by keysym before any text, so it is handed on only as kEscapePressed and
  // never as text.
  if (xkb_state_key_get_one_sym(state_, code) == XKB_KEY_Escape) {
    sink_(WindowInput{WindowInput::Kind::kEscapePressed});
    return;
  }
  char text[kLongestTextBytes] = {};
  const int length = xkb_state_key_get_utf8(state_, code, text, sizeof text);
  // Keys that type nothing, such as modifiers or arrows, give length 0 and send nothing.
  if (length > 0)
    sink_(WindowInput{WindowInput::Kind::kText, std::string_view(text, static_cast<std::size_t>(length))});
}

void Seat::key(std::uint32_t key, std::uint32_t state) {
  if (state_ == nullptr) return;  // no keymap yet: nothing to read the key by
  // xkb numbers keys as X does, 8 above the kernel's codes that Wayland sends.
  const xkb_keycode_t code = key + 8;
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    // Releasing another key leaves the held one repeating; releasing the held one stops it.
    if (code == held_) held_ = 0;
    return;
  }
  type(code);
  // Only keys the keymap marks as repeating arm the repeat, and only while the compositor allows
  // repeats; a new press replaces the held key. The first repeat comes after the delay.
  if (repeat_interval_.count() > 0 && xkb_keymap_key_repeats(keymap_, code) != 0) {
    held_ = code;
    next_repeat_ = Clock::now() + repeat_delay_;
  }
}

void Seat::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                     std::uint32_t group) {
  // Only the group's locked layout is set; the depressed and latched layouts are passed as 0.
  if (state_ != nullptr) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

void Seat::repeat_info(std::int32_t rate, std::int32_t delay) {
  // rate is keys a second: 25 gives 40000 µs between repeats. A rate of 0 or less turns repeat off
  // and drops any held key. A negative delay counts as 0.
  repeat_interval_ = rate > 0 ? std::chrono::microseconds(1000000 / rate) : std::chrono::microseconds(0);
  repeat_delay_ = std::chrono::milliseconds(std::max(0, delay));
  if (repeat_interval_.count() == 0) held_ = 0;
}

void Seat::keyboard_left() { held_ = 0; }

void Seat::repeat_keys(Clock::time_point now) {
  // A pump long after the last hands on one repeat, not a burst of them.
  if (held_ == 0 || state_ == nullptr || now < next_repeat_) return;
  type(held_);
  // Example: interval 40 ms, next due at 1000 ms, a pump at 1130 ms types once and sets the next
  // to max(1040, 1130) = 1130, so missed repeats are not made up.
  next_repeat_ = std::max(next_repeat_ + repeat_interval_, now);
}

void Seat::pointer_entered(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  // Entering any other surface makes motion and buttons ignored until the pointer enters the
  // window.
  pointer_on_window_ = surface == surface_;
  if (!pointer_on_window_) return;
  // The desktop's arrow over the window, where its theme has one; else the compositor's choice.
  if (cursor_theme_ == nullptr) cursor_theme_ = wl_cursor_theme_load(nullptr, kCursorSize, connection_.shm());
  wl_cursor* arrow =
      cursor_theme_ != nullptr ? wl_cursor_theme_get_cursor(cursor_theme_, "left_ptr") : nullptr;
  if (arrow != nullptr && arrow->image_count > 0) {
    wl_cursor_image* image = arrow->images[0];
    if (cursor_surface_ == nullptr) cursor_surface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_attach(cursor_surface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(cursor_surface_, 0, 0, static_cast<std::int32_t>(image->width),
                      static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursor_surface_);
    wl_pointer_set_cursor(pointer_, serial, cursor_surface_, static_cast<std::int32_t>(image->hotspot_x),
                          static_cast<std::int32_t>(image->hotspot_y));
  }
  // The entry position is reported as a motion, so the sink knows where the pointer is.
  pointer_moved(x, y);
}

void Seat::pointer_left() { pointer_on_window_ = false; }

void Seat::pointer_moved(wl_fixed_t x, wl_fixed_t y) {
  if (!pointer_on_window_) return;
  pointer_x_px_ = whole_units(x);
  pointer_y_px_ = whole_units(y);
  sink_(WindowInput{WindowInput::Kind::kPointerMoved, {}, pointer_x_px_, pointer_y_px_});
}

void Seat::button(std::uint32_t button, std::uint32_t state) {
  // Only the left button on the window counts; other buttons are ignored.
  if (!pointer_on_window_ || button != BTN_LEFT) return;
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    // clicks_ gets the time and position of each press; the release reports the count the press
    // got.
    const int clicks = clicks_.press(Clock::now(), pointer_x_px_, pointer_y_px_);
    sink_(WindowInput{WindowInput::Kind::kLeftPressed, {}, pointer_x_px_, pointer_y_px_, clicks});
  } else {
    sink_(WindowInput{WindowInput::Kind::kLeftReleased, {}, pointer_x_px_, pointer_y_px_, clicks_.clicks()});
  }
}

}  // namespace app::wayland
