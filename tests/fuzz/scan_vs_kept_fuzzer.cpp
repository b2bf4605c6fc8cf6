// libFuzzer entry: each input is a random program of the language, run token by token
// and by the kept forms, as two instances over several frames (scan_vs_kept.h). A
// difference is printed and ends the run. KV_FUZZ_PLAIN_SOURCES=1 leaves out sources
// named like the system table's names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/language/scan_vs_kept.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const language::Variety variety = [] {
    language::Variety v;
    const char* plain = std::getenv("KV_FUZZ_PLAIN_SOURCES");
    v.constantNamedSources = plain == nullptr || std::string(plain) != "1";
    return v;
  }();
  const std::string difference = language::compareWays(data, size, variety);
  if (!difference.empty()) {
    std::fprintf(stderr, "the ways of running differ:\n%s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
