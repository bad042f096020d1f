/*
 * Gives the window's pixels over SDL's own Wayland connection, with wl_shm and the buffers' events
 * on a private queue that only this class dispatches. Each buffer has its own shared-memory file,
 * mapping and wl_buffer. acquire() reads the window's pixel size from SDL and remakes all buffers
 * when the size changes, moving the ones the compositor still holds to retired_. It then reads any
 * releases already received without blocking, and hands out the first free buffer. present()
 * attaches, damages and commits that buffer and marks it held. Release events reach released(),
 * which destroys a retired buffer once it comes back.
 */
#include "wayland_pixels.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace app::wayland {
namespace {

// Enough that one can be drawn while the compositor holds the one on screen and the one before.
constexpr int kBufferCount = 3;

// XRGB8888 as memory holds it on a little-endian machine: blue, green, red, unused.
constexpr decode::PixelLayout kLayout{4, 2, 1, 0};

// Binds wl_shm at version 1 and stores it through the listener data, which is &shm_.
void bind_shm(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
  if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    *static_cast<wl_shm**>(data) =
        static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void forget_global(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}
constexpr wl_registry_listener kRegistryListener{bind_shm, forget_global};

void on_release(void* data, wl_buffer* /*buffer*/) {
  auto* buffer = static_cast<Pixels::Buffer*>(data);
  buffer->owner->released(*buffer);
}
constexpr wl_buffer_listener kBufferListener{on_release};

// The message ends with strerror of errno as it stands when fail is called.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("cannot make the window's pixels: " + what + ": " + std::strerror(errno));
}

}  // namespace

Pixels::Pixels(SDL_Window* window, wl_display* display, wl_surface* surface)
    : window_(window), display_(display), surface_(surface), queue_(wl_display_create_queue(display)) {
  // wl_shm's objects and their events on a queue of the program's own, which SDL never
  // dispatches: SDL's events stay SDL's.
  auto* display_on_queue = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  // The wrapper makes get_registry create the registry on queue_. The wrapper can go at once,
  // because the registry keeps the queue.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display_on_queue), queue_);
  wl_registry* registry = wl_display_get_registry(display_on_queue);
  wl_proxy_wrapper_destroy(display_on_queue);
  wl_registry_add_listener(registry, &kRegistryListener, &shm_);
  // A round trip on queue_ alone delivers the globals; shm_ stays null if wl_shm is not among
  // them.
  wl_display_roundtrip_queue(display_, queue_);
  wl_registry_destroy(registry);
  if (shm_ == nullptr) {
    // The destructor does not run when the constructor throws, so the queue is freed here.
    wl_event_queue_destroy(queue_);
    throw std::runtime_error(
        "the Wayland compositor offers no shared memory (wl_shm) for the window's pixels");
  }
}

Pixels::~Pixels() {
  // Retired buffers are destroyed too, even those the compositor still holds.
  for (auto& buffer : buffers_) destroy(*buffer);
  for (auto& buffer : retired_) destroy(*buffer);
  wl_shm_destroy(shm_);
  wl_display_flush(display_);
  wl_event_queue_destroy(queue_);
}

void Pixels::destroy(Buffer& buffer) {
  if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
  if (buffer.bytes != nullptr) munmap(buffer.bytes, buffer.size_bytes);
  buffer.buffer = nullptr;
  buffer.bytes = nullptr;
}

void Pixels::make_buffers(int width_px, int height_px) {
  for (auto& buffer : buffers_) {
    // A held buffer is flagged retired so that its release destroys it; a free one is destroyed
    // now.
    if (buffer->held) {
      buffer->retired = true;
      retired_.push_back(std::move(buffer));
    } else {
      destroy(*buffer);
    }
  }
  buffers_.clear();
  acquired_ = nullptr;
  const int pitch_bytes = width_px * kLayout.bytes_per_pixel;
  // Example: 1600 x 1200 pixels give a pitch of 6400 bytes and 7,680,000 bytes a buffer.
  const std::size_t size_bytes = static_cast<std::size_t>(pitch_bytes) * static_cast<std::size_t>(height_px);
  for (int i = 0; i < kBufferCount; ++i) {
    auto buffer = std::make_unique<Buffer>();
    buffer->owner = this;
    buffer->width_px = width_px;
    buffer->height_px = height_px;
    buffer->pitch_bytes = pitch_bytes;
    const int fd = memfd_create("vexlo-kidney-pixels", MFD_CLOEXEC);
    if (fd < 0) fail("no shared memory");
    if (ftruncate(fd, static_cast<off_t>(size_bytes)) != 0) {
      close(fd);
      fail("no room for them");
    }
    void* bytes = mmap(nullptr, size_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (bytes == MAP_FAILED) {
      close(fd);
      fail("cannot map them");
    }
    buffer->bytes = static_cast<unsigned char*>(bytes);
    buffer->size_bytes = size_bytes;
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(size_bytes));
    buffer->buffer =
        wl_shm_pool_create_buffer(pool, 0, width_px, height_px, pitch_bytes, WL_SHM_FORMAT_XRGB8888);
    // The pool can go once the buffer exists; the buffer keeps the memory shared.
    wl_shm_pool_destroy(pool);
    close(fd);  // the compositor has its own handle now
    wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer.get());
    buffers_.push_back(std::move(buffer));
  }
}

void Pixels::released(Buffer& buffer) {
  buffer.held = false;
  if (!buffer.retired) return;
  destroy(buffer);
  // The erase frees the Buffer itself, so nothing may touch `buffer` after it.
  std::erase_if(retired_, [&](const std::unique_ptr<Buffer>& kept) { return kept.get() == &buffer; });
}

void Pixels::read_releases() {
  // Releases already on the queue are handled first; a free buffer means the socket need not be
  // read.
  wl_display_dispatch_queue_pending(display_, queue_);
  if (std::any_of(buffers_.begin(), buffers_.end(), [](const auto& buffer) { return !buffer->held; })) return;
  // Read what the connection has brought so far, never waiting for more (SDL reads it too, at
  // its pumps, and leaves the releases on this queue).
  while (wl_display_prepare_read_queue(display_, queue_) != 0)
    wl_display_dispatch_queue_pending(display_, queue_);
  wl_display_flush(display_);
  // A poll with timeout 0 never blocks. After a successful prepare, either read_events or
  // cancel_read must follow.
  pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&connection, 1, 0) > 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  // Handles the releases the read may have brought.
  wl_display_dispatch_queue_pending(display_, queue_);
}

std::optional<PixelTarget> Pixels::acquire() {
  int width_px = 0;
  int height_px = 0;
  SDL_GetWindowSizeInPixels(window_, &width_px, &height_px);
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  // Example: 1600 pixels across a window 800 wide gives scale 2. A ratio of 1.5 rounds down to 1,
  // and a width of 0 gives 1.
  scale_ = window_width > 0 ? std::max(1, width_px / window_width) : 1;
  // All buffers share one size, so the first stands for them all.
  if (buffers_.empty() || buffers_.front()->width_px != width_px ||
      buffers_.front()->height_px != height_px) {
    make_buffers(width_px, height_px);
  }
  read_releases();
  for (auto& buffer : buffers_) {
    if (buffer->held) continue;
    acquired_ = buffer.get();
    return PixelTarget{buffer->bytes, buffer->pitch_bytes, buffer->width_px, buffer->height_px, kLayout,
                       scale_,        !buffer->drawn};
  }
  return std::nullopt;
}

void Pixels::present(const PixelRect& changed, bool whole) {
  if (acquired_ == nullptr) return;
  Buffer& buffer = *acquired_;
  acquired_ = nullptr;
  if (surface_scale_ != scale_) {
    wl_surface_set_buffer_scale(surface_, scale_);
    surface_scale_ = scale_;
  }
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  constexpr int kAll = std::numeric_limits<std::int32_t>::max();
  // Damage in the buffer's pixels needs wl_surface version 4; before it, in the surface's units.
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    if (whole) {
      wl_surface_damage_buffer(surface_, 0, 0, kAll, kAll);
    } else {
      wl_surface_damage_buffer(surface_, changed.x_px, changed.y_px, changed.width_px, changed.height_px);
    }
  } else {
    wl_surface_damage(surface_, 0, 0, kAll, kAll);
  }
  wl_surface_commit(surface_);
  buffer.held = true;
  buffer.drawn = true;
  wl_display_flush(display_);
}

bool Pixels::invalidate() {
  // Retired buffers are left as they are; they are never drawn into again.
  for (auto& buffer : buffers_) buffer->drawn = false;
  return true;  // nobody asks for it on Wayland: the picture is drawn again at once
}

}  // namespace app::wayland
