// The video driver a user names in SDL_VIDEODRIVER, checked against those SDL has, so that a
// name SDL does not know is reported as such and not as a display that cannot be opened.
#pragma once

#include <span>
#include <string_view>

namespace app {

// Whether `asked` (SDL_VIDEODRIVER's value: driver names separated by commas, in any case, as
// SDL reads it) names at least one of `drivers`.
[[nodiscard]] bool names_a_video_driver(std::string_view asked, std::span<const std::string_view> drivers);

}  // namespace app
