// Splits UTF-8 text, as keyboard layouts produce it, into the 16-bit character codes that
// Picture1_KeyPress takes (UTF-16 code units; characters beyond U+FFFF as surrogate pairs).
#pragma once

#include <cstdint>
#include <string_view>

namespace input {

// Calls emit(std::int16_t code) for each code unit of utf8, in order. Malformed bytes each give
// U+FFFD, which no key binding uses.
template <typename Emit>
void for_each_character_code(std::string_view utf8, Emit emit) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1FU;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0FU;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07U;
    } else {
      extra = -1;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        extra = -1;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3FU);
    }
    if (extra < 0 || cp > 0x10FFFF) cp = kReplacement;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      emit(static_cast<std::int16_t>(static_cast<std::uint16_t>(0xD800 + (cp >> 10))));
      emit(static_cast<std::int16_t>(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF))));
    } else {
      emit(static_cast<std::int16_t>(static_cast<std::uint16_t>(cp)));
    }
  }
}

}  // namespace input
