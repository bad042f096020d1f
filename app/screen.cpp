#include "screen.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop.h"
#include "layout.h"
#include "pixel_blocks.h"
#include "sdl_owners.h"

namespace app {
namespace {

// The picture area's sunken border: two pixels, darker on the top and left, lighter on the
// right. Its bottom edge lies below the client area, so it is never drawn.
struct BorderLine {
  SDL_Rect rect;
  SDL_Color color;
};
constexpr SDL_Color kShadow{0x80, 0x80, 0x80, 0xFF};
constexpr SDL_Color kDarkShadow{0x40, 0x40, 0x40, 0xFF};
constexpr SDL_Color kHighlight{0xFF, 0xFF, 0xFF, 0xFF};
constexpr SDL_Color kFace{0xD4, 0xD0, 0xC8, 0xFF};
constexpr int kW = layout::kClientWidthPx;
constexpr int kH = layout::kClientHeightPx;
constexpr BorderLine kBorder[] = {
    {{0, 0, kW - 1, 1}, kShadow},      // outer top
    {{0, 0, 1, kH}, kShadow},          // outer left
    {{1, 1, kW - 3, 1}, kDarkShadow},  // inner top
    {{1, 1, 1, kH - 1}, kDarkShadow},  // inner left
    {{kW - 1, 0, 1, kH}, kHighlight},  // outer right
    {{kW - 2, 1, 1, kH - 1}, kFace},   // inner right
};
static_assert(layout::kBorderPx == 2, "the border table draws two lines a side");

// Where the visible part of a slide goes in the client area.
constexpr SDL_Rect kPictureRect{layout::kBorderPx, layout::kBorderPx, layout::kVisibleWidthPx,
                                layout::kVisibleHeightPx};

// A rectangle of the designed client area in the window's pixels at `scale`.
constexpr SDL_Rect scaled(const SDL_Rect& rect, int scale) {
  return {rect.x * scale, rect.y * scale, rect.w * scale, rect.h * scale};
}

// The byte positions of the colour channels of an SDL pixel format, if it has 8-bit channels.
std::optional<decode::PixelLayout> layout_of(Uint32 format) {
  int bits = 0;
  Uint32 masks[4] = {};
  if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) ||
      SDL_PixelFormatEnumToMasks(format, &bits, &masks[0], &masks[1], &masks[2], &masks[3]) != SDL_TRUE) {
    return std::nullopt;
  }
  const int bytes = SDL_BYTESPERPIXEL(format);
  int channel_byte[3] = {};
  for (int channel = 0; channel < 3; ++channel) {
    const Uint32 mask = masks[channel];
    int shift = 0;
    while (shift < 32 && mask != (0xFFU << shift)) shift += 8;
    if (shift >= 32 || shift / 8 >= bytes) return std::nullopt;
    // Masks describe the pixel as a number; memory order depends on the machine.
    channel_byte[channel] = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : bytes - 1 - shift / 8;
  }
  return decode::PixelLayout{bytes, channel_byte[0], channel_byte[1], channel_byte[2]};
}

// Draws straight into the window's pixels, which SDL shares with the X server: one conversion
// from planes per new slide, and the server copies what changed.
class SurfaceScreen final : public Screen {
 public:
  SurfaceScreen(SDL_Window* window, decode::JpegDecoder& decoder, decode::PixelLayout layout, int scale)
      : window_(window), decoder_(decoder), layout_(layout), scale_(scale) {
    // Above scale 1 a slide is converted here first, then repeated into blocks in the window.
    if (scale_ > 1) scratch_.resize(static_cast<std::size_t>(kPictureRect.w) * kPictureRect.h);
  }

  void draw(const decode::YuvPicture& picture) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) fail_with_sdl_error("cannot reach the window's pixels");
    if (fresh_) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      for (const BorderLine& line : kBorder) {
        const SDL_Rect rect = scaled(line.rect, scale_);
        SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, line.color.r, line.color.g, line.color.b));
      }
    }
    // A window manager or another program may force any size on the window, down to a pixel:
    // draw what fits, and hand on only that, since SDL passes a rectangle beyond the window's
    // pixels on to the X server, which refuses it and ends the program.
    SDL_Rect shown{};
    const SDL_Rect window_pixels{0, 0, surface->w, surface->h};
    const SDL_Rect picture_rect = scaled(kPictureRect, scale_);
    if (SDL_IntersectRect(&picture_rect, &window_pixels, &shown) == SDL_TRUE) {
      auto* first_pixel = static_cast<unsigned char*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(shown.y) * surface->pitch +
                          static_cast<std::ptrdiff_t>(shown.x) * layout_.bytes_per_pixel;
      if (scale_ == 1) {
        decoder_.to_pixels(picture, shown.w, shown.h, layout_, first_pixel, surface->pitch);
      } else {
        auto* scratch = reinterpret_cast<unsigned char*>(scratch_.data());
        decoder_.to_pixels(picture, (shown.w + scale_ - 1) / scale_, (shown.h + scale_ - 1) / scale_, layout_,
                           scratch, kScratchPitch);
        repeat_into_blocks(scratch, kScratchPitch, layout_.bytes_per_pixel, scale_, first_pixel,
                           surface->pitch, shown.w, shown.h);
      }
    }
    int updated = 0;
    if (fresh_) {
      updated = SDL_UpdateWindowSurface(window_);
    } else if (shown.w > 0 && shown.h > 0) {
      updated = SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    }
    if (updated != 0) fail_with_sdl_error("cannot show the picture");
    fresh_ = false;
    last_ = &picture;
  }

  void redraw() override {
    if (last_ == nullptr) return;
    if (fresh_) {
      draw(*last_);
    } else if (SDL_UpdateWindowSurface(window_) != 0) {
      fail_with_sdl_error("cannot show the picture");
    }
  }

  void invalidate() override { fresh_ = true; }

 private:
  // Room for a 4-byte pixel at each point of the picture, whatever the layout.
  static constexpr int kScratchPitch = kPictureRect.w * static_cast<int>(sizeof(std::uint32_t));

  SDL_Window* window_;
  decode::JpegDecoder& decoder_;
  decode::PixelLayout layout_;
  int scale_;
  std::vector<std::uint32_t> scratch_;
  const decode::YuvPicture* last_ = nullptr;
  bool fresh_ = true;  // the window's pixels are new: border and picture must all be drawn
};

// Draws through an SDL renderer, for displays whose pixels TurboJPEG cannot write (15, 16 and
// 30 bits a pixel) or when the user asks for a render driver: the slide goes into one streaming
// texture, and the renderer converts it to the display's format.
class RendererScreen final : public Screen {
 public:
  RendererScreen(SDL_Window* window, decode::JpegDecoder& decoder, int scale)
      : decoder_(decoder), renderer_(SDL_CreateRenderer(window, -1, 0)) {
    if (!renderer_) fail_with_sdl_error("cannot draw in the window");
    // Everything is drawn in the designed client area's units; the renderer repeats each pixel
    // over a block (its scaling samples the nearest pixel).
    if (SDL_RenderSetScale(renderer_.get(), static_cast<float>(scale), static_cast<float>(scale)) != 0) {
      fail_with_sdl_error("cannot scale the picture");
    }
    texture_.reset(SDL_CreateTexture(renderer_.get(), kTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                     kPictureRect.w, kPictureRect.h));
    if (!texture_) fail_with_sdl_error("cannot create the picture's texture");
  }

  void draw(const decode::YuvPicture& picture) override {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) {
      fail_with_sdl_error("cannot fill the picture's texture");
    }
    try {
      decoder_.to_pixels(picture, kPictureRect.w, kPictureRect.h, texture_layout_,
                         static_cast<unsigned char*>(pixels), pitch);
    } catch (...) {
      SDL_UnlockTexture(texture_.get());
      throw;
    }
    SDL_UnlockTexture(texture_.get());
    drawn_ = true;
    redraw();
  }

  void redraw() override {
    if (!drawn_) return;
    SDL_Renderer* renderer = renderer_.get();
    for (const BorderLine& line : kBorder) {
      SDL_SetRenderDrawColor(renderer, line.color.r, line.color.g, line.color.b, line.color.a);
      SDL_RenderFillRect(renderer, &line.rect);
    }
    if (SDL_RenderCopy(renderer, texture_.get(), nullptr, &kPictureRect) != 0) {
      fail_with_sdl_error("cannot draw the picture");
    }
    SDL_RenderPresent(renderer);
  }

  void invalidate() override {}  // the renderer draws everything on every present

 private:
  static constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB888;
  const decode::PixelLayout texture_layout_ = *layout_of(kTextureFormat);
  decode::JpegDecoder& decoder_;
  RendererPtr renderer_;
  TexturePtr texture_;
  bool drawn_ = false;
};

}  // namespace

std::unique_ptr<Screen> open_screen(SDL_Window* window, decode::JpegDecoder& decoder, int scale) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
      const std::optional<decode::PixelLayout> layout = layout_of(surface->format->format);
      if (layout && decode::JpegDecoder::writable_layout(*layout)) {
        return std::make_unique<SurfaceScreen>(window, decoder, *layout, scale);
      }
    }
    // The software renderer blits into the same window pixels, converting their format; where
    // SDL has no window pixels at all, it goes on to the other drivers it has.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  try {
    return std::make_unique<RendererScreen>(window, decoder, scale);
  } catch (const std::runtime_error&) {
    // SDL reports no pixel format for 8-bit displays (nor for 30-bit ones), so ask the desktop.
    const int depth = desktop::display_depth_bits(window);
    if (depth > 0 && depth <= 8) {
      throw std::runtime_error(
          "the display shows only 256 colours; vexlo-kidney needs a display of 15-bit colour or more");
    }
    throw;
  }
}

}  // namespace app
