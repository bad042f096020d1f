#include "first_slide.h"

#include <stdexcept>
#include <string>

#include "slides.h"

namespace app {

FirstSlide::FirstSlide()
    : decoded_(std::async(std::launch::async, [] {
        decode::JpegDecoder decoder;
        decode::Image image;
        std::string error;
        if (!decoder.decode(slides::jpeg_files()[0], image, error)) {
          throw std::runtime_error("cannot decode slide 1: " + error);
        }
        return image;
      })) {}

decode::Image FirstSlide::take() { return decoded_.get(); }

}  // namespace app
