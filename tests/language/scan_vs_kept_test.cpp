// A fixed series of random programs, each run every way (scan_vs_kept.h): the short
// form of the fuzz target tests/fuzz/scan_vs_kept_fuzzer.cpp.
#include <gtest/gtest.h>

#include <random>
#include <vector>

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

}  // namespace
}  // namespace language
