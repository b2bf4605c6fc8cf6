// The translation fuzz target for libFuzzer (built with Clang when KV_BUILD_FUZZ is on):
// the input is an expression text; a block the translator writes names only private
// spellings, or the run stops with the text that broke the rule.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/compiler/translation_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TranslationRound round = FuzzTranslationOnce(data, size);
  if (!round.fault.empty()) {
    std::fprintf(stderr, "%s\n", round.fault.c_str());
    std::abort();
  }
  return 0;
}
