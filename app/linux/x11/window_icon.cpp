#include "window_icon.h"

#include <SDL.h>
#include <X11/Xatom.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon.h"

namespace app::x11 {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// One icon as _NET_WM_ICON wants it: width, height, then 0xAARRGGBB pixels row by row, each in
// a long (Xlib's format for 32-bit properties).
void append_icon(std::span<const unsigned char> bmp, std::vector<unsigned long>& property) {
  SurfacePtr decoded(SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1));
  SurfacePtr argb(decoded ? SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
  if (!argb) throw std::runtime_error(std::string("cannot read the window icon: ") + SDL_GetError());
  property.push_back(static_cast<unsigned long>(argb->w));
  property.push_back(static_cast<unsigned long>(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(argb->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) property.push_back(row[x] | 0xFF000000U);  // the artwork is opaque
  }
}

}  // namespace

void set_window_icon(Display* display, Window window) {
  std::vector<unsigned long> property;
  for (const std::span<const unsigned char> bmp : icon::bmp_files()) append_icon(bmp, property);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
}

}  // namespace app::x11
