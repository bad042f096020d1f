/*
 * Gives the window's pixels to the compositor as three XRGB8888 buffers cut from one sealed
 * shared-memory file, which a Set owns and frees as a whole. acquire() builds a Set at the current
 * scale, or a new one when set_scale() has changed it. If any buffer of the old Set is still held,
 * that Set moves to retired_. acquire() then hands out the first buffer the compositor does not
 * hold, and present() attaches, damages and commits that buffer and marks it held. The
 * compositor's release comes back through on_release to released(), which clears the flag and
 * drops any retired Set with no buffer still held.
 */
#include "pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "layout.h"

namespace app::wayland {
namespace {

// XRGB8888 as memory holds it on a little-endian machine: blue, green, red, unused.
constexpr decode::PixelLayout kLayout{4, 2, 1, 0};

// Release event of a wl_buffer: `data` is the Buffer registered for it in the Set's constructor,
// and its owner handles the rest.
void on_release(void* data, wl_buffer* /*buffer*/) {
  auto* buffer = static_cast<Pixels::Buffer*>(data);
  buffer->owner->released(*buffer);
}
constexpr wl_buffer_listener kBufferListener{on_release};

// The error number is passed in rather than read here, because close() between the failing call
// and this one may change errno.
[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error("cannot make the window's pixels: " + what + ": " + std::strerror(error));
}

// A shared-memory file of `size_bytes`, sealed at that size so that the compositor can trust it
// never shrinks under its reading; its descriptor, which the caller closes.
int sealed_memory(std::size_t size_bytes) {
  const int fd = memfd_create("vexlo-kidney-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) fail("no shared memory", errno);
  if (ftruncate(fd, static_cast<off_t>(size_bytes)) != 0) {
    const int error = errno;
    close(fd);
    fail("no room for them", error);
  }
  // The seals are added after ftruncate, because sealing against shrinking and growing first would
  // make the resize fail; F_SEAL_SEAL then stops any later change to the seals.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  return fd;
}

}  // namespace

Pixels::Set::Set(wl_shm* shm, Pixels* owner, int width, int height, int set_scale)
    : width_px(width), height_px(height), pitch_bytes(width * kLayout.bytes_per_pixel), scale(set_scale) {
  // Example: 800 x 600 pixels give a pitch of 800 * 4 = 3200 bytes, 1,920,000 bytes a buffer, and
  // 5,760,000 for the three.
  const std::size_t buffer_bytes =
      static_cast<std::size_t>(pitch_bytes) * static_cast<std::size_t>(height_px);
  size_bytes = buffer_bytes * kCount;
  // wl_shm_create_pool takes an int32 size, so a larger file could not be shared; such a window
  // throws with EFBIG.
  if (size_bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    fail("a window of " + std::to_string(width_px) + " x " + std::to_string(height_px), EFBIG);
  }
  const int fd = sealed_memory(size_bytes);
  memory = mmap(nullptr, size_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    const int error = errno;
    memory = nullptr;
    close(fd);
    fail("cannot map them", error);
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size_bytes));
  close(fd);  // the compositor has its own handle now
  for (std::size_t i = 0; i < kCount; ++i) {
    Buffer& buffer = buffers[i];
    buffer.owner = owner;
    // Buffers lie back to back: buffer i starts i * buffer_bytes into the mapping, and the pool
    // offset below is the same.
    buffer.bytes = static_cast<unsigned char*>(memory) + i * buffer_bytes;
    buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * buffer_bytes), width_px,
                                              height_px, pitch_bytes, WL_SHM_FORMAT_XRGB8888);
    // The listener keeps the address of this array element; the Set lives behind a unique_ptr and
    // cannot be copied, so that address holds for the Set's life.
    wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
  }
  wl_shm_pool_destroy(pool);  // the buffers keep the memory shared
}

// Each wl_buffer is destroyed before the memory it shows is unmapped.
Pixels::Set::~Set() {
  for (Buffer& buffer : buffers) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
  }
  if (memory != nullptr) munmap(memory, size_bytes);
}

bool Pixels::Set::any_held() const {
  return std::any_of(buffers.begin(), buffers.end(), [](const Buffer& buffer) { return buffer.held; });
}

Pixels::Pixels(Connection& connection, wl_surface* surface, int scale)
    : connection_(connection), surface_(surface), scale_(scale) {}

// The current Set is destroyed before the retired ones, and the flush sends all the destroy
// requests before the connection is left to others.
Pixels::~Pixels() {
  set_.reset();
  retired_.clear();
  wl_display_flush(connection_.display());
}

// Clears the flag whichever Set the buffer is in, then frees every retired Set whose buffers have
// now all come back, with their wl_buffers and mapping.
void Pixels::released(Buffer& buffer) {
  buffer.held = false;
  std::erase_if(retired_, [](const std::unique_ptr<Set>& set) { return !set->any_held(); });
}

std::optional<PixelTarget> Pixels::acquire() {
  // Builds on the first call, or when the scale has changed. The size is the layout's client size
  // times the scale, so scale 2 doubles both sides. An old Set with no held buffer is freed by the
  // assignment below, and acquired_ is cleared since it may point into that Set.
  if (!set_ || set_->scale != scale_) {
    if (set_ && set_->any_held()) retired_.push_back(std::move(set_));
    acquired_ = nullptr;
    set_ = std::make_unique<Set>(connection_.shm(), this, scale_ * layout::kClientWidthPx,
                                 scale_ * layout::kClientHeightPx, scale_);
  }
  const auto free = [&] {
    return std::find_if(set_->buffers.begin(), set_->buffers.end(),
                        [](const Buffer& buffer) { return !buffer.held; });
  };
  // Releases the compositor has sent meanwhile, where none is free.
  if (free() == set_->buffers.end()) connection_.dispatch_pending();
  // After the dispatch, a release may have freed a buffer; if none is free, no target is given and
  // the caller draws on a later call.
  auto* const buffer = free();
  if (buffer == set_->buffers.end()) return std::nullopt;
  // present() attaches this buffer; it stays set until then or until a new Set is built.
  acquired_ = &*buffer;
  return PixelTarget{buffer->bytes, set_->pitch_bytes, set_->width_px, set_->height_px,
                     kLayout,       set_->scale,       !buffer->drawn};
}

void Pixels::present(const Area& changed, bool whole) {
  // Without a buffer acquired since the last present there is nothing to show.
  if (acquired_ == nullptr) return;
  Buffer& buffer = *acquired_;
  acquired_ = nullptr;
  // The surface is told its buffer scale only when it changes, and before the attach, so that both
  // take effect in the same commit.
  if (surface_scale_ != set_->scale) {
    wl_surface_set_buffer_scale(surface_, set_->scale);
    surface_scale_ = set_->scale;
  }
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  // A width and height of int32 max mark the whole buffer as damaged, whatever its size.
  constexpr int kAll = std::numeric_limits<std::int32_t>::max();
  // Damage in the buffer's pixels needs wl_surface version 4; before it, in the surface's units.
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) < WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage(surface_, 0, 0, kAll, kAll);
  } else if (whole) {
    wl_surface_damage_buffer(surface_, 0, 0, kAll, kAll);
  } else {
    // `changed` is in buffer pixels, which damage_buffer expects.
    wl_surface_damage_buffer(surface_, changed.x_px, changed.y_px, changed.width_px, changed.height_px);
  }
  wl_surface_commit(surface_);
  // The buffer stays held until the compositor's release. drawn makes the next target in this
  // buffer report that it already has contents.
  buffer.held = true;
  buffer.drawn = true;
  wl_display_flush(connection_.display());
}

// Only the current Set is marked undrawn; retired buffers are never drawn into again.
bool Pixels::invalidate() {
  if (set_) {
    for (Buffer& buffer : set_->buffers) buffer.drawn = false;
  }
  return true;  // nobody asks for it on Wayland: the picture is drawn again at once
}

}  // namespace app::wayland
