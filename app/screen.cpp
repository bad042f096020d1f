#include "screen.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "desktop.h"
#include "layout.h"
#include "pixel_blocks.h"
#include "sdl_owners.h"
#include "window_pixels.h"

namespace app {
namespace {

constexpr SDL_Color color_of(unsigned rgb) {
  return {static_cast<Uint8>(rgb >> 16U), static_cast<Uint8>(rgb >> 8U), static_cast<Uint8>(rgb), 0xFF};
}
constexpr SDL_Color kShadow = color_of(layout::kShadowRgb);
constexpr SDL_Color kDarkShadow = color_of(layout::kDarkShadowRgb);
constexpr SDL_Color kHighlight = color_of(layout::kHighlightRgb);
constexpr SDL_Color kFace = color_of(layout::kFaceRgb);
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
constexpr SDL_Rect kPictureRect = picture_rect();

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

// Fills `rect` (window pixels, held to the target's) with `color`.
void fill(const PixelTarget& target, const SDL_Rect& rect, SDL_Color color) {
  SDL_Rect filled{};
  const SDL_Rect all{0, 0, target.width_px, target.height_px};
  if (SDL_IntersectRect(&rect, &all, &filled) != SDL_TRUE) return;
  const decode::PixelLayout& layout = target.layout;
  unsigned char pixel[4] = {};
  pixel[layout.red_byte] = color.r;
  pixel[layout.green_byte] = color.g;
  pixel[layout.blue_byte] = color.b;
  for (int y = filled.y; y < filled.y + filled.h; ++y) {
    unsigned char* at = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch_bytes +
                        static_cast<std::ptrdiff_t>(filled.x) * layout.bytes_per_pixel;
    for (int x = 0; x < filled.w; ++x, at += layout.bytes_per_pixel) {
      std::memcpy(at, pixel, static_cast<std::size_t>(layout.bytes_per_pixel));
    }
  }
}

// SDL's window surface: pixels SDL shares with the X server (or Windows' bitmap), which copies
// what changed.
class SdlSurfacePixels final : public WindowPixels {
 public:
  SdlSurfacePixels(SDL_Window* window, decode::PixelLayout layout, int scale)
      : window_(window), layout_(layout), scale_(scale) {}

  std::optional<PixelTarget> acquire() override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) fail_with_sdl_error("cannot reach the window's pixels");
    return PixelTarget{static_cast<unsigned char*>(surface->pixels),
                       surface->pitch,
                       surface->w,
                       surface->h,
                       layout_,
                       scale_,
                       fresh_};
  }

  void present(const Area& changed, bool whole) override {
    const SDL_Rect rect{changed.x_px, changed.y_px, changed.width_px, changed.height_px};
    int updated = 0;
    if (whole) {
      updated = SDL_UpdateWindowSurface(window_);
    } else if (rect.w > 0 && rect.h > 0) {
      updated = SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    if (updated != 0) fail_with_sdl_error("cannot show the picture");
    fresh_ = false;
  }

  void show_again() override {
    if (SDL_UpdateWindowSurface(window_) != 0) fail_with_sdl_error("cannot show the picture");
  }

  bool invalidate() override {
    fresh_ = true;
    return false;  // the window system sends an expose
  }

 private:
  SDL_Window* window_;
  decode::PixelLayout layout_;
  int scale_;
  bool fresh_ = true;  // the window's pixels are new: border and picture must all be drawn
};

// Draws straight into the window's own pixels: one conversion from planes per new slide, each
// designed pixel a block of the window's pixels at their scale.
class PixelScreen final : public Screen {
 public:
  PixelScreen(std::unique_ptr<WindowPixels> pixels, decode::JpegDecoder& decoder)
      : pixels_(std::move(pixels)), decoder_(decoder) {}

  void draw(const decode::YuvPicture& picture) override {
    last_ = &picture;
    const std::optional<PixelTarget> target = pixels_->acquire();
    missed_ = !target;
    if (missed_) return;  // drawn by catch_up once pixels are free
    if (target->fresh) {
      fill(*target, {0, 0, target->width_px, target->height_px}, {0, 0, 0, 0xFF});
      for (const BorderLine& line : kBorder) fill(*target, scaled(line.rect, target->scale), line.color);
    }
    // A window manager or another program may force any size on the window, down to a pixel:
    // draw what fits, and hand on only that, since SDL passes a rectangle beyond the window's
    // pixels on to the X server, which refuses it and ends the program.
    SDL_Rect shown{};
    const SDL_Rect window_pixels{0, 0, target->width_px, target->height_px};
    const int scale = target->scale;
    const SDL_Rect picture_rect = scaled(kPictureRect, scale);
    const decode::PixelLayout& layout = target->layout;
    if (SDL_IntersectRect(&picture_rect, &window_pixels, &shown) == SDL_TRUE) {
      unsigned char* first_pixel = target->pixels +
                                   static_cast<std::ptrdiff_t>(shown.y) * target->pitch_bytes +
                                   static_cast<std::ptrdiff_t>(shown.x) * layout.bytes_per_pixel;
      if (scale == 1) {
        decoder_.to_pixels(picture, shown.w, shown.h, layout, first_pixel, target->pitch_bytes);
      } else {
        // Converted here first, then repeated into blocks in the window.
        scratch_.resize(static_cast<std::size_t>(kPictureRect.w) * kPictureRect.h);
        auto* scratch = reinterpret_cast<unsigned char*>(scratch_.data());
        decoder_.to_pixels(picture, (shown.w + scale - 1) / scale, (shown.h + scale - 1) / scale, layout,
                           scratch, kScratchPitch);
        repeat_into_blocks(scratch, kScratchPitch, layout.bytes_per_pixel, scale, first_pixel,
                           target->pitch_bytes, shown.w, shown.h);
      }
    }
    pixels_->present({shown.x, shown.y, shown.w, shown.h}, target->fresh);
  }

  void redraw() override {
    if (last_ == nullptr) return;
    const std::optional<PixelTarget> target = pixels_->acquire();
    if (!target || target->fresh) {
      draw(*last_);
    } else {
      pixels_->show_again();
    }
  }

  void invalidate() override {
    if (pixels_->invalidate() && last_ != nullptr) missed_ = true;
  }

  void catch_up() override {
    if (missed_ && last_ != nullptr) draw(*last_);
  }

 private:
  // Room for a 4-byte pixel at each point of the picture, whatever the layout.
  static constexpr int kScratchPitch = kPictureRect.w * static_cast<int>(sizeof(std::uint32_t));

  std::unique_ptr<WindowPixels> pixels_;
  decode::JpegDecoder& decoder_;
  std::vector<std::uint32_t> scratch_;  // empty until a picture is drawn above scale 1
  const decode::YuvPicture* last_ = nullptr;
  bool missed_ = false;  // last_ is still to be drawn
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

std::span<const BorderLine> picture_border() { return kBorder; }

std::unique_ptr<Screen> screen_on_pixels(std::unique_ptr<WindowPixels> pixels, decode::JpegDecoder& decoder) {
  return std::make_unique<PixelScreen>(std::move(pixels), decoder);
}

std::unique_ptr<Screen> open_screen(SDL_Window* window, decode::JpegDecoder& decoder, int scale) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
    // The system's own way to draw where it has one (native Wayland, a page), else SDL's pixels.
    if (std::unique_ptr<Screen> own = desktop::own_screen(window, decoder)) return own;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
      const std::optional<decode::PixelLayout> layout = layout_of(surface->format->format);
      if (layout && decode::JpegDecoder::writable_layout(*layout)) {
        return std::make_unique<PixelScreen>(std::make_unique<SdlSurfacePixels>(window, *layout, scale),
                                             decoder);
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
