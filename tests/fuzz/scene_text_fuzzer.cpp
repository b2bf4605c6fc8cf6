// The scene-reader fuzz target for libFuzzer (built with Clang when KV_BUILD_FUZZ is on):
// the input is a scene file's text; a scene read saves to a text that reads back the
// same, or the run stops with what broke.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/host/scene_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SceneRound round = FuzzSceneTextOnce(data, size);
  if (!round.fault.empty()) {
    std::fprintf(stderr, "%s\n", round.fault.c_str());
    std::abort();
  }
  return 0;
}
