// The random generator: its sequence, the per-frame reseed, "seed" and the
// two-bound draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/builtins/random_numbers.h"

using namespace builtins;

namespace {

std::vector<int32_t> draws(int n) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(myrand());
  return out;
}

}  // namespace

TEST(BuiltinsRandom, SequenceFromStateOneIsTheClassicGenerator) {
  mysrand(1);
  EXPECT_EQ(draws(5), (std::vector<int32_t>{16838, 5758, 10113, 17515, 31051}));
}

TEST(BuiltinsRandom, StateWrapsModulo2To32WithoutLosingTheSequence) {
  // A state near the top forces the multiply to wrap; the next state must be the
  // modular one and the draw its bits 16 to 30.
  mysrand(0xFFFFFFFFu);
  const uint32_t expected = 0xFFFFFFFFu * 1103515245u + 12345u;
  const int32_t r = myrand();
  EXPECT_EQ(nextrandom, expected);
  EXPECT_EQ(r, static_cast<int32_t>((expected >> 16) & 0x7FFF));
}

TEST(BuiltinsRandom, FrameReseedGivesTheSameNumbersForTheSameFrame) {
  reseedRandomForFrame(0);
  EXPECT_EQ(draws(3), (std::vector<int32_t>{21468, 9988, 22117}));

  mysrand(12345);  // whatever happened before the frame must not matter
  reseedRandomForFrame(0);
  EXPECT_EQ(draws(3), (std::vector<int32_t>{21468, 9988, 22117}));

  reseedRandomForFrame(1);
  EXPECT_NE(draws(3), (std::vector<int32_t>{21468, 9988, 22117}));
}

TEST(BuiltinsRandom, FrameReseedAcceptsEveryFrameNumber) {
  for (int32_t frame : {-1, INT32_MIN, INT32_MAX, 7}) {
    reseedRandomForFrame(frame);
    const auto first = draws(4);
    reseedRandomForFrame(frame);
    EXPECT_EQ(draws(4), first) << frame;
  }
}

TEST(BuiltinsRandom, SeedTakesTheLow32BitsOfTheTruncatedValue) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    uint32_t state;
  } cases[] = {
      {5.0, 5u},
      {5.99, 5u},
      {-1.0, 0xFFFFFFFFu},
      {-1.5, 0xFFFFFFFFu},
      {4294967296.0 + 7.0, 7u},
      {std::nan(""), 0u},
      {inf, 0u},
      {-inf, 0u},
      {9223372036854775808.0, 0u},
      {-9223372036854775808.0, 0u},
      {1e300, 0u},
  };
  for (const Case& c : cases) {
    mysrand(99);
    const double result = myseed(c.x);
    EXPECT_EQ(nextrandom, c.state) << c.x;
    if (std::isnan(c.x)) {
      EXPECT_TRUE(std::isnan(result));
    } else {
      EXPECT_EQ(result, c.x);
    }
  }
}

TEST(BuiltinsRandom, SeedMakesTheRestOfTheFrameRepeatable) {
  reseedRandomForFrame(3);
  myseed(5);
  const auto afterSeedInFrame3 = draws(3);
  reseedRandomForFrame(40);
  (void)draws(2);
  myseed(5);
  EXPECT_EQ(draws(3), afterSeedInFrame3);
}

TEST(BuiltinsRandom, TwoBoundDrawTakesEitherOrderAndOneDraw) {
  mysrand(1);  // next draws: 16838, 5758, 10113
  EXPECT_DOUBLE_EQ(_rand(2, 4), 2 + 16838.0 * 2 / 32767.0);
  EXPECT_DOUBLE_EQ(_rand(4, 2), 2 + 5758.0 * 2 / 32767.0);
  EXPECT_EQ(_rand(3, 3), 3.0);
  EXPECT_EQ(myrand(), 17515);  // equal bounds still consumed the third draw
}

TEST(BuiltinsRandom, TwoBoundDrawReachesBothBounds) {
  // The draw is 0..32767 inclusive, and the divisor is 32767: both ends occur.
  bool low = false, high = false;
  mysrand(1);
  for (int i = 0; i < 200000 && !(low && high); ++i) {
    const double r = _rand(-1, 1);
    ASSERT_GE(r, -1.0);
    ASSERT_LE(r, 1.0);
    low = low || r == -1.0;
    high = high || r == 1.0;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
}
