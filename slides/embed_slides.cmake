# Writes OUTPUT, a C++ source that defines the slide bytes for slides.h, from the JPEG files
# listed in INPUTS (in slot order). Run as: cmake -DOUTPUT=... -DINPUTS=a;b;... -P this file
set(body "// Generated from slides/*.jpg at build time; do not edit.\n#include \"slides.h\"\n\nnamespace slides {\nnamespace {\n")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the one huge line so compilers and editors stay comfortable.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND body "alignas(16) const unsigned char slide_${index}[${byte_count}] = {\n${bytes}};\n")
  string(APPEND table "    std::span<const unsigned char>(slide_${index}),\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "
constexpr int kEmbeddedSlideCount = ${index};
static_assert(kEmbeddedSlideCount == layout::kSlideCount,
              \"slides/ holds ${index} slide-*.jpg files, but layout::kSlideCount says otherwise\");

}  // namespace

const std::array<std::span<const unsigned char>, layout::kSlideCount>& jpeg_files() {
  static const std::array<std::span<const unsigned char>, layout::kSlideCount> files{{
${table}  }};
  return files;
}

}  // namespace slides
")
file(WRITE ${OUTPUT} "${body}")
