// The command-line fuzz target for libFuzzer (built with Clang when KV_BUILD_FUZZ is
// on): arbitrary words after "kvhost", cut at each NUL byte.
#include <cstddef>
#include <cstdint>

#include "tests/host/command_line_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLineOnce(data, size);
  return 0;
}
