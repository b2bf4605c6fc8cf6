// A fixed series of random programs, each run every way (scan_vs_kept.h): the short
// form of the fuzz target tests/fuzz/scan_vs_kept_fuzzer.cpp.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/run_context.h"
#include "tests/language/scan_vs_kept.h"

namespace language {
namespace {

TEST(ScanVersusKeptForms, RandomProgramsAgreeEveryWay) {
  Variety variety;
  std::mt19937 random(36);
  for (int program = 0; program < 600; ++program) {
    std::vector<uint8_t> bytes(16 + random() % 240);
    for (uint8_t& b : bytes) b = uint8_t(random());
    const std::string difference = compareWays(bytes.data(), bytes.size(), variety);
    ASSERT_EQ(difference, "") << "program " << program;
  }
}

// Without a test's poll, Escape seen at one of the platform's looks ends a loop whose
// passes run at once, at whichever token of a pass the look falls on: with what the
// parts before that token did, and nothing after.
TEST(ScanVersusKeptForms, EscapeAtAnyTokenOfAPassRunAtOnce) {
  FrameSources sources;
  for (auto& instance : sources)
    for (std::vector<Source>& atFrame : instance) atFrame = {{"a", 1, {1.5}}};
  Options options;
  options.platformLooks = true;
  for (const char* text : {"s = 0; for (i = 0; i < 100000; i++) s += a*i;",
                           "s = 0; for (i = 0; i < 100000; i++) { s = s + sin(i) * a; }"}) {
    const uint64_t before = runContext().passesAtOnce;
    for (int looks = 3; looks < 23; ++looks) {
      options.escapeAfterPolls = looks;
      EXPECT_EQ(compareWays(text, sources, options, 0), "") << looks;
    }
    EXPECT_GT(runContext().passesAtOnce, before) << text;
  }
}

}  // namespace
}  // namespace language
