// The page's screen: each slide converted from its planes once, when it is bound, into a bitmap
// the browser keeps (createImageBitmap), and shown by drawing that bitmap on the canvas. A picture
// then costs no colour conversion, no copy into JavaScript and no upload of pixels: what a
// low-end phone's processor spent most of a frame on.
#pragma once

#include <cstdint>
#include <vector>

#include "jpeg_decoder.h"
#include "screen.h"

namespace app::web {

class BitmapScreen final : public Screen {
 public:
  // Takes the page's canvas (SDL's window there) to draw on. `decoder` must outlive the screen.
  explicit BitmapScreen(decode::JpegDecoder& decoder);

  // Converts the picture into a bitmap of the page's, returning once the browser has made it.
  void keep(const decode::YuvPicture& picture) override;
  // Draws the picture's bitmap, and the picture area's border on the first draw.
  void draw(const decode::YuvPicture& picture) override;
  void redraw() override;
  void invalidate() override { fresh_ = true; }

 private:
  // The bitmap a picture was kept as; -1 where it was not.
  [[nodiscard]] int bitmap_of(const decode::YuvPicture& picture) const;

  decode::JpegDecoder& decoder_;
  std::vector<const decode::YuvPicture*> kept_;  // the bitmap numbered i shows kept_[i]
  std::vector<std::uint32_t> pixels_;            // a picture's visible part, converted
  const decode::YuvPicture* last_ = nullptr;
  bool fresh_ = true;  // the canvas is new: border and picture must all be drawn
};

}  // namespace app::web
