#include "first_slide.h"

#include "slides.h"

namespace app {

FirstSlide::FirstSlide()
    : decoded_(std::async(std::launch::async, [] {
        decode::JpegDecoder decoder;
        decode::Image image;
        decode::decode_slide(decoder, 0, slides::jpeg_files()[0], image);
        return image;
      })) {}

decode::Image FirstSlide::take() { return decoded_.get(); }

}  // namespace app
