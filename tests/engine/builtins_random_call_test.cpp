// "random" and "rand" as the evaluator calls them: forms by argument count and
// kind, the order of draws and the count error.
#include "builtins_fixture.h"

#include "engine/builtins/random_builtin.h"
#include "engine/builtins/random_numbers.h"

using namespace builtins;

namespace {

class BuiltinsRandomCall : public BuiltinCall {
 protected:
  // Runs the handler over the fixture's argument slots. Slot 0 receives the result and slots from
  // 1 hold the arguments.
  bool call(int argc) { return _random(args(), argc, data_.get()); }
};

// Draws from state 1: 16838, 5758, 10113, 17515.
constexpr double kD1 = 16838, kD2 = 5758, kD3 = 10113;

}  // namespace

TEST_F(BuiltinsRandomCall, OneNumberScalesADraw) {
  mysrand(1);
  num(1, 10);
  ASSERT_TRUE(call(1));
  expectNoError();
  EXPECT_TRUE(arg(0).isFloat());
  // One number n gives draw * n / 32767: here 16838 * 10 / 32767.
  EXPECT_EQ(arg(0).getFloat(), kD1 * 10 / 32767.0);
}

TEST_F(BuiltinsRandomCall, FirstNumberOfFrameZero) {
  reseedRandomForFrame(0);
  num(1, 1);
  ASSERT_TRUE(call(1));
  EXPECT_NEAR(arg(0).getFloat(), 0.6551713614, 1e-10);
  EXPECT_EQ(arg(0).getFloat(), 21468 / 32767.0);
}

// A single vector bound scales each component by its own draw. Components are drawn z first, so x
// gets the third draw.
TEST_F(BuiltinsRandomCall, OneVectorDrawsZThenYThenX) {
  mysrand(1);
  vec(1, 1, 2, 3);
  ASSERT_TRUE(call(1));
  ASSERT_TRUE(arg(0).isVector());
  EXPECT_EQ(arg(0).getVectorZ(), kD1 * 3 / 32767.0);
  EXPECT_EQ(arg(0).getVectorY(), kD2 * 2 / 32767.0);
  EXPECT_EQ(arg(0).getVectorX(), kD3 * 1 / 32767.0);
}

TEST_F(BuiltinsRandomCall, ComponentSelectionCountsAsANumber) {
  mysrand(1);
  // Selecting the Y member of (1, 8, 3) makes the argument the number 8, so the result is a
  // number, not a vector.
  component(1, 1, 8, 3, member_Y);
  ASSERT_TRUE(call(1));
  EXPECT_TRUE(arg(0).isFloat());
  EXPECT_EQ(arg(0).getFloat(), kD1 * 8 / 32767.0);
}

// Two bounds give low + draw * (high - low) / 32767 whichever comes first. Equal bounds return the
// bound exactly but still use a draw: the first call took 16838 and the second 5758, so 10113 is
// next.
TEST_F(BuiltinsRandomCall, TwoBoundsInEitherOrder) {
  mysrand(1);
  num(1, 4);
  num(2, 2);
  ASSERT_TRUE(call(2));
  EXPECT_EQ(arg(0).getFloat(), 2 + kD1 * 2 / 32767.0);
  num(1, 3);
  num(2, 3);
  ASSERT_TRUE(call(2));
  EXPECT_EQ(arg(0).getFloat(), 3);
  EXPECT_EQ(myrand(), 10113);  // equal bounds took the second draw
}

TEST_F(BuiltinsRandomCall, TwoVectorsDrawXThenYThenZ) {
  mysrand(1);
  vec(1, 0, 10, 100);
  vec(2, 1, 20, 200);
  ASSERT_TRUE(call(2));
  ASSERT_TRUE(arg(0).isVector());
  EXPECT_EQ(arg(0).getVectorX(), 0 + kD1 * 1 / 32767.0);
  EXPECT_EQ(arg(0).getVectorY(), 10 + kD2 * 10 / 32767.0);
  EXPECT_EQ(arg(0).getVectorZ(), 100 + kD3 * 100 / 32767.0);
}

TEST_F(BuiltinsRandomCall, SecondBoundOfAVectorIsTakenAsStored) {
  // A number as the second bound reads as (number, 0, 0): no kind check.
  mysrand(1);
  vec(1, 0, 4, 4);
  num(2, 2);
  ASSERT_TRUE(call(2));
  // X spans 0 to 2, taken from the number; Y and Z spans fall back to the first vector's 4 because
  // the stored second value is (2, 0, 0).
  EXPECT_EQ(arg(0).getVectorX(), 0 + kD1 * 2 / 32767.0);
  EXPECT_EQ(arg(0).getVectorY(), 0 + kD2 * 4 / 32767.0);
  EXPECT_EQ(arg(0).getVectorZ(), 0 + kD3 * 4 / 32767.0);
}

TEST_F(BuiltinsRandomCall, WrongCountFailsWithoutDrawing) {
  for (int argc : {0, 3, 5}) {
    errors_ = 0;
    mysrand(77);
    num(1, 1);
    num(2, 2);
    num(3, 3);
    EXPECT_FALSE(call(argc));
    // Expected error span: from 0 when there are no arguments, otherwise 10 to 10 * argc + 5. For
    // example, argc 3 gives 10 to 35.
    const uint32_t start = argc == 0 ? 0 : 10, end = 10 * argc + 5;
    expectError(19, "function should take one or two argument(s)", start, end);
    // The state stays at the seed, so a miscounted call draws nothing.
    EXPECT_EQ(nextrandom, 77u);
  }
}
