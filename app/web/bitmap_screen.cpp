/*
 * Keeps each bound picture as a browser bitmap and draws it on the canvas. keep converts the
 * visible part to RGBA in pixels_ and waits until the page has made the bitmap. It reuses the
 * number a picture already has, so rebinding replaces that bitmap. draw paints the black client
 * area and the border first while fresh_ is set, then the bitmap, and redraw repeats the last
 * draw. Pictures are told apart by address, so a picture must stay at one address from keep to
 * draw.
 */
#include "bitmap_screen.h"

#include <emscripten.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The page's side: bitmaps kept in the page's object for the program (Module), drawn on its canvas.
EM_ASYNC_JS(int, page_keep_bitmap, (int number, const unsigned char* pixels, int width, int height), {
  try {
    // ImageData takes a Uint8ClampedArray, so the heap's bytes are copied into one.
    const copy = new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + width * height * 4));
    (Module.vexloBitmaps = Module.vexloBitmaps || [])[number] =
        await createImageBitmap(new ImageData(copy, width, height));
    return 1;
  } catch (error) {
    console.error("cannot keep a slide as a bitmap: " + error.message);
    return 0;
  }
});
// The canvas's 2D context, taken once (opaque: nothing shows through it).
EM_JS(void, page_take_canvas, (), { Module.vexloContext = Module.canvas.getContext("2d", {alpha : false}); });
EM_JS(void, page_fill, (int x, int y, int width, int height, int red, int green, int blue), {
  Module.vexloContext.fillStyle = `rgb(${red}, ${green}, ${blue})`;
  Module.vexloContext.fillRect(x, y, width, height);
});
EM_JS(void, page_draw_bitmap, (int number, int x, int y),
      { Module.vexloContext.drawImage(Module.vexloBitmaps[number], x, y); });

// Red, green, blue and 0xFF in memory, as ImageData holds a pixel.
constexpr decode::PixelLayout kRgba{4, 0, 1, 2};

}  // namespace

namespace app::web {

BitmapScreen::BitmapScreen(decode::JpegDecoder& decoder) : decoder_(decoder) { page_take_canvas(); }

void BitmapScreen::keep(const decode::YuvPicture& picture) {
  constexpr SDL_Rect kPicture = picture_rect();
  // One uint32 per pixel holds its four RGBA bytes, so the row pitch is width times 4: 2560 bytes
  // for an area 640 wide.
  pixels_.resize(static_cast<std::size_t>(kPicture.w) * static_cast<std::size_t>(kPicture.h));
  decoder_.to_pixels(picture, kPicture.w, kPicture.h, kRgba, reinterpret_cast<unsigned char*>(pixels_.data()),
                     kPicture.w * kRgba.bytes_per_pixel);
  int number = bitmap_of(picture);
  if (number < 0) {
    number = static_cast<int>(kept_.size());
    kept_.push_back(&picture);
  }
  // A 0 means the browser's bitmap call failed, and the page has already logged why.
  if (page_keep_bitmap(number, reinterpret_cast<const unsigned char*>(pixels_.data()), kPicture.w,
                       kPicture.h) == 0)
    throw std::runtime_error("the browser cannot keep a slide as a bitmap");
}

int BitmapScreen::bitmap_of(const decode::YuvPicture& picture) const {
  const auto found = std::find(kept_.begin(), kept_.end(), &picture);
  return found == kept_.end() ? -1 : static_cast<int>(found - kept_.begin());
}

void BitmapScreen::draw(const decode::YuvPicture& picture) {
  const int number = bitmap_of(picture);
  if (number < 0) throw std::logic_error("a slide drawn that was never kept");
  if (fresh_) {
    // Black goes down first and the border lines over it, so the whole client area is covered
    // before the picture.
    page_fill(0, 0, layout::kClientWidthPx, layout::kClientHeightPx, 0, 0, 0);
    for (const BorderLine& line : picture_border()) {
      page_fill(line.rect.x, line.rect.y, line.rect.w, line.rect.h, line.color.r, line.color.g, line.color.b);
    }
    fresh_ = false;
  }
  constexpr SDL_Rect kPicture = picture_rect();
  page_draw_bitmap(number, kPicture.x, kPicture.y);
  // redraw uses last_ to repeat this draw once the page has lost the canvas.
  last_ = &picture;
}

void BitmapScreen::redraw() {
  if (last_ != nullptr) draw(*last_);
}

}  // namespace app::web
