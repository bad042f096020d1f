// Turns the text that keyboard layouts produce (UTF-8) into the character codes that
// Picture1_KeyPress takes. Every key of its table is ASCII, so only ASCII characters are passed
// on: the bytes from 0x80 up only ever belong to other characters, which change nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// Calls emit(std::int16_t code) for each byte below 0x80 of utf8, in order.
template <typename Emit>
void for_each_ascii_code(std::string_view utf8, Emit emit) {
  for (const char byte : utf8) {
    if (static_cast<unsigned char>(byte) < 0x80) emit(static_cast<std::int16_t>(byte));
  }
}

}  // namespace app
