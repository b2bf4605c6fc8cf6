// libFuzzer entry over calc: `make fuzz` builds it with clang and runs it.
#include <cstddef>
#include <cstdint>

#include "tests/engine/calc_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCalcOnce(data, size);
  return 0;
}
