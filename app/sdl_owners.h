// RAII owners for SDL objects, so every exit path tears them down in reverse order.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#if !SDL_VERSION_ATLEAST(2, 0, 22)
#error "vexlo-kidney needs SDL 2.0.22 or newer (mouse auto-capture and focus click-through hints)"
#endif

namespace app {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Throws std::runtime_error reading "what: " followed by SDL_GetError().
[[noreturn]] void fail_with_sdl_error(const std::string& what);

// SDL's video subsystem for the lifetime of the object. Construct it before any other owner.
class SdlVideo {
 public:
  // Connects to the desktop's display (desktop::prepare_video says which). Throws
  // std::runtime_error naming the display when there is none or it cannot be reached; a video
  // driver that shows nothing (offscreen, dummy) counts as none.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace app
