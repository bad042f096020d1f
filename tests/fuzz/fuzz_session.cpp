// libFuzzer target: input sessions made from the fuzzer's bytes run through the real handlers
// and cycle and through the reference model; any difference or broken invariant aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = model::run_differential(model::session_from_bytes(std::span(data, size)));
  if (!problem.empty()) {
    std::fprintf(stderr, "differential: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
