// Decodes slide 1 on a helper thread while the window system starts up, so that its picture
// is ready by the time the renderer is: the first slide reaches the screen sooner.
#pragma once

#include <future>

#include "jpeg_decoder.h"

namespace app {

class FirstSlide {
 public:
  // Starts decoding slide 1 at once.
  FirstSlide();
  // True until take() has been called.
  [[nodiscard]] bool available() const { return decoded_.valid(); }
  // Waits for the decoded slide and hands it over; only while available(). Throws
  // std::runtime_error naming slide 1 if it could not be decoded.
  decode::Image take();

 private:
  std::future<decode::Image> decoded_;
};

}  // namespace app
