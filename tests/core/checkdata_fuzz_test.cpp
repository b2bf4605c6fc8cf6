// A short deterministic campaign of the control data fuzz target, run with every
// test run: random blocks of every size, and blocks of the three stored forms with
// bytes changed, counts pushed to their limits, cut short or lengthened.
#include <gtest/gtest.h>

#include <random>

#include "tests/core/checkdata_fuzz.h"
#include "tests/core/control_data_builders.h"
#include "tests/core/platform_capture.h"

namespace {

void Fuzz(uint8_t mode, const Bytes& block) {
  Bytes input;
  input.reserve(block.size() + 1);
  input.push_back(mode);
  input.insert(input.end(), block.begin(), block.end());
  FuzzCheckDataOnce(input.data(), input.size());
}

std::vector<Bytes> Seeds() {
  BlockPlan plan;
  plan.temps = {{"speed", 2000, 1, 1}, {"tint", 2001, 4, 2}};
  plan.sources = {{"Cube.position", "Cube", 101, 7}, {"Ball.size", "Ball", 140}};
  plan.text = "a & b | c\r\nd\n";
  BlockPlan v12 = plan;
  v12.version = 12;
  V11Plan v11;
  v11.temps = {{"speed x", 2000, 2, 7}};
  v11.sources = {{"Cube.position", "Cube", 1}};
  v11.text = "x & y";
  return {BuildBlock(plan), BuildBlock(v12), BuildBigEndianBlock(plan), BuildV11Block(v11), BuildBlock(BlockPlan{})};
}

TEST(CheckDataFuzz, RandomBlocksOfEverySize) {
  test_capture::CaptureScope capture;
  std::mt19937 rng(20240601);
  for (int round = 0; round < 1500; ++round) {
    const size_t size = round < 80 ? size_t(round) : std::uniform_int_distribution<size_t>(0, 700)(rng);
    Bytes block(size);
    for (auto& b : block) b = uint8_t(rng());
    // Often give the header a chance to pass, so the deeper steps are reached.
    if (size >= 8 && rng() % 2) {
      const uint8_t kvrs[] = {'S', 'R', 'V', 'K'};
      std::copy(std::begin(kvrs), std::end(kvrs), block.begin());
      block[4] = uint8_t(11 + rng() % 3);
      block[5] = block[6] = block[7] = 0;
    }
    Fuzz(uint8_t(rng()), block);
    test_capture::Reset();
  }
}

TEST(CheckDataFuzz, MutatedStoredBlocks) {
  test_capture::CaptureScope capture;
  std::mt19937 rng(7);
  const std::vector<Bytes> seeds = Seeds();
  for (int round = 0; round < 1200; ++round) {
    Bytes block = seeds[size_t(round) % seeds.size()];
    switch (rng() % 5) {
      case 0:  // a few bytes changed anywhere
        for (int i = 0; i < 1 + int(rng() % 4); ++i) block[rng() % block.size()] = uint8_t(rng());
        break;
      case 1:  // a count of the header at a limit
        block[18 + 2 * (rng() % 3) + rng() % 2] = 0xFF;
        break;
      case 2:  // the text size anywhere
        for (int i = 24; i < 28; ++i) block[size_t(i)] = uint8_t(rng());
        break;
      case 3:  // cut short
        block.resize(rng() % block.size());
        break;
      default:  // lengthened
        block.resize(block.size() + rng() % 20, uint8_t(rng()));
        break;
    }
    Fuzz(uint8_t(rng()), block);
    test_capture::Reset();
  }
}

TEST(CheckDataFuzz, Version11CountsAndSizes) {
  test_capture::CaptureScope capture;
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    V11Plan plan;
    plan.tempCount = int32_t(rng());
    plan.sourceCount = int32_t(rng());
    plan.textSize = int32_t(rng());
    plan.text = std::string(rng() % 200, '&');
    plan.size = v11::kBlockSize + (round % 3 == 0 ? 0 : rng() % 16);
    Fuzz(uint8_t(rng() & ~3u), BuildV11Block(plan));
    test_capture::Reset();
  }
}

}  // namespace
