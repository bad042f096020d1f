// The window's pixels on native Wayland: shared-memory buffers (wl_shm) of the program's own,
// handed to the compositor on the window's surface, at the scale of the output the window is on.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "connection.h"
#include "window_pixels.h"

namespace app::wayland {

// Three buffers of the window's designed size at `scale` pixels a unit, in one sealed
// shared-memory file, drawn into in turn. A buffer the compositor still holds is not waited for:
// acquire() answers none, and the screen draws the newest picture once one comes back
// (wl_buffer.release). At another scale the buffers are made again; those the compositor still
// holds go once it lets them all go.
class Pixels final : public WindowPixels {
 public:
  // Draws on `surface` through `connection`, both of which outlive it.
  Pixels(Connection& connection, wl_surface* surface, int scale);
  ~Pixels() override;
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  // The output's scale, from the next acquire on (the screen is told to draw afresh).
  void set_scale(int scale) { scale_ = scale; }

  std::optional<PixelTarget> acquire() override;
  void present(const Area& changed, bool whole) override;
  void show_again() override {}  // the compositor keeps what it was given
  bool invalidate() override;

  // One buffer of a set. Public for the buffer listener only.
  struct Buffer {
    Pixels* owner = nullptr;
    wl_buffer* buffer = nullptr;
    unsigned char* bytes = nullptr;
    bool held = false;   // by the compositor, until it releases it
    bool drawn = false;  // holds the border and a picture
  };
  void released(Buffer& buffer);

 private:
  // The buffers of one size, and the shared memory they lie in: all of it let go at once.
  struct Set {
    static constexpr std::size_t kCount = 3;
    Set(wl_shm* shm, Pixels* owner, int width_px, int height_px, int scale);  // throws naming what failed
    ~Set();
    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;
    [[nodiscard]] bool any_held() const;
    std::array<Buffer, kCount> buffers{};
    void* memory = nullptr;
    std::size_t size_bytes = 0;
    int width_px;
    int height_px;
    int pitch_bytes;
    int scale;
  };

  Connection& connection_;
  wl_surface* surface_;
  int scale_;
  int surface_scale_ = 1;  // the scale the surface was last told
  std::unique_ptr<Set> set_;
  std::vector<std::unique_ptr<Set>> retired_;  // of earlier scales, still held
  Buffer* acquired_ = nullptr;
};

}  // namespace app::wayland
