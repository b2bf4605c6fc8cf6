// The control data fuzz target for libFuzzer (built with Clang when KV_BUILD_FUZZ is
// on): arbitrary bytes as an instance's control data, through both validations.
#include <cstddef>
#include <cstdint>

#include "tests/core/checkdata_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCheckDataOnce(data, size);
  return 0;
}
