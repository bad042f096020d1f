# Writes OUTPUT, a C++ source that defines FUNCTION in namespace NAMESPACE, declared in HEADER as
#   const std::array<std::span<const unsigned char>, COUNT>& FUNCTION();
# returning the bytes of the files listed in INPUTS, in that order. COUNT is a C++ constant
# expression from HEADER; the generated source fails to compile unless INPUTS has that many files.
# Run as: cmake -DOUTPUT=... -DHEADER=... -DNAMESPACE=... -DFUNCTION=... -DCOUNT=... -DINPUTS=a;b;... -P this file
set(body "// Generated at build time from the files it carries; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the one huge line so compilers and editors stay comfortable.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND body "alignas(16) const unsigned char file_${index}[${byte_count}] = {\n${bytes}};\n")
  string(APPEND table "    std::span<const unsigned char>(file_${index}),\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "
constexpr int kEmbeddedCount = ${index};
static_assert(kEmbeddedCount == ${COUNT}, \"${index} files were embedded, but ${COUNT} says otherwise\");

}  // namespace

const std::array<std::span<const unsigned char>, ${COUNT}>& ${FUNCTION}() {
  static const std::array<std::span<const unsigned char>, ${COUNT}> files{{
${table}  }};
  return files;
}

}  // namespace ${NAMESPACE}
")
file(WRITE ${OUTPUT} "${body}")
