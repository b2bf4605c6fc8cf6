// Built-ins called from expression text through the per-frame entry: the calling
// forms, the results the language sees and the error spans in the text.
#include "engine_fixture.h"

#include <cmath>

#include "engine/builtins/noise.h"

namespace {

using engine_test::EngineTest;
using engine_test::rec;
using engine_test::Source;

// The fixture adds a check that a run fails with one given error and points at the expected text.
class BuiltinsInText : public EngineTest {
 protected:
  // Runs and expects one error with this id, text and offending text.
  // A trailing "..." in `offending` checks only that the offending text begins so
  // (where the span's end is the evaluator's reckoning of a computed value).
  void expectFailure(const std::string& text, int32_t id, const char* message, const std::string& offending,
                     int32_t frame = 0) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(run(text, frame));
    // The ASSERT stops the check before lastError is read when no error was recorded.
    ASSERT_FALSE(rec().errors.empty());
    EXPECT_EQ(lastError().ID, id);
    EXPECT_STREQ(lastError().explanationString, message);
    // With a trailing "...", only the text before the dots is compared. For example,
    // "cube.height..." checks only that the span starts at cube.height.
    const size_t dots = offending.rfind("...");
    if (dots != std::string::npos && dots + 3 == offending.size()) {
      EXPECT_EQ(middle().substr(0, dots), offending.substr(0, dots));
    } else {
      EXPECT_EQ(middle(), offending);
    }
  }
};

}  // namespace

// These rows pin edge rules. 13! wraps in 32 bits, and the factorial of an out-of-range number is
// 1. round(-2.5) goes away from zero, and fmod keeps the dividend's sign. atan limits its
// argument, so 5 gives 45, and sqrt takes the magnitude. clamp(10, 0, 5) is 0 because the upper
// bound 0 is tested first. console and beep answer 0.
TEST_F(BuiltinsInText, NumberResults) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"fact(13)", 1932053504},
      {"fact(1e10)", 1},
      {"round(-2.5)", -3},
      {"fmod(-7, 3)", -1},
      {"atan(5)", 45},
      {"sqrt(-16)", 4},
      {"clamp(10, 0, 5)", 0},
      {"linstep(10, 0, 2.5)", 0.75},
      {"smoothstep(0, 1, 0.25)", 0.15625},
      {"hermite(0, 1, 1, 1, 0.5)", 0.5},
      {"av(1, 2, 6)", 3},
      {"min(3, 1, 1)", 1},
      {"angle(vec(1, 0, 0), vec(0, 2, 0))", 90},
      {"spat(vec(1,0,0), vec(0,1,0), vec(0,0,1))", 1},
      {"length(unit(vec(3, 0, 4)))", 1},
      {"noise4d(vec(0, 0, 0), 0)", builtins::PerlinNoise_4D(0, 0, 0, 0)},
      {"v = vec(1, 2, 3); noise4d(v, v.Y)", builtins::PerlinNoise_4D(1, 2, 3, 2)},
      {"console(\"v=\", vec(1, 2.5, 0), 3)", 0},
      {"beep()", 0},
      {"true + false", 1},
  };
  for (const Case& c : cases) {
    // A failing row shows the evaluator's message, if there is one.
    ASSERT_TRUE(run(c.text)) << c.text << ": " << (rec().errors.empty() ? "" : lastError().explanationString);
    EXPECT_NEAR(number(), c.expected, 1e-12) << c.text;
  }
}

TEST_F(BuiltinsInText, VectorAndTextResults) {
  ASSERT_TRUE(run("max(vec(1, 5, 0), vec(4, 2, 0))"));
  ASSERT_TRUE(result().isVector());
  EXPECT_EQ(result().getVectorX(), 4);
  EXPECT_EQ(result().getVectorY(), 5);

  ASSERT_TRUE(run("hermite(vec(0,0,0), vec(1,0,0), vec(1,0,0), vec(1,0,0), 0.5)"));
  ASSERT_TRUE(result().isVector());
  EXPECT_DOUBLE_EQ(result().getVectorX(), 1.25);

  ASSERT_TRUE(run("string(2.50)"));
  ASSERT_TRUE(result().isString());
  EXPECT_EQ(text(), "2.5");
  // "+" joins two strings, so "0" and "|" give "0|".
  ASSERT_TRUE(run("s = string(-0.0) + \"|\"; s"));
  EXPECT_EQ(text(), "0|");
}

// Within a run, draws continue: the third of three is 22117/32767 and the second is 9988/32767.
// seed(5) gives the same next draw whatever the frame and the earlier draws, and rand follows the
// same sequence as random. Frame 1's first draw differs from frame 0's.
TEST_F(BuiltinsInText, RandomNumbersAreTheFramesOwn) {
  ASSERT_TRUE(run("random(1)", 0));
  EXPECT_EQ(number(), 21468 / 32767.0);
  ASSERT_TRUE(run("a = random(1); b = random(1); random(1)", 0));
  EXPECT_EQ(number(), 22117 / 32767.0);
  EXPECT_EQ(var("b")->getFloat(), 9988 / 32767.0);

  ASSERT_TRUE(run("seed(5); random(1)", 3));
  const double seeded = number();
  ASSERT_TRUE(run("random(1); random(1); seed(5); rand(1)", 40));
  EXPECT_EQ(number(), seeded);

  ASSERT_TRUE(run("random(1)", 1));
  EXPECT_NE(number(), 21468 / 32767.0);
}

TEST_F(BuiltinsInText, AliasRedirectsAName) {
  // Writing 5 to y goes through the alias into x.
  ASSERT_TRUE(run("x = 1; alias(y, x); y = 5; x"));
  EXPECT_EQ(number(), 5);
  // A constant aliased to a frame's variable reads as itself again in the next frame.
  ASSERT_TRUE(run("x = 1; alias(pi, x); pi = 2; x"));
  EXPECT_EQ(number(), 2);
  ASSERT_TRUE(run("pi"));
  EXPECT_EQ(number(), 3.141592653589793);

  // The span runs from "alias(" to the end of the last argument's text.
  expectFailure("y = 0; alias(y)", -1, "link works only with 2 symbols", "alias(y");
  expectFailure("y = 0; alias(y, 2)", -1, "link works only with 2 symbols", "alias(y, 2");
}

TEST_F(BuiltinsInText, FrameSamplingOfASource) {
  addSource({"cube.height", 1, 0});
  // The test channel answers frame * 10.
  ASSERT_TRUE(run("speed(cube.height)", 3));
  EXPECT_EQ(number(), 250);
  ASSERT_TRUE(run("delta(cube.height)", 3));
  EXPECT_EQ(number(), 10);
  // Each call samples frame 3 and then frame 2: speed first, then delta.
  EXPECT_EQ(rec().indexedFrames, (std::vector<int32_t>{3, 2, 3, 2}));

  // A computed expression is not indexable and gets error 30.
  expectFailure("speed(cube.height + 1)", 30, "function needs an indexable variable as argument",
                "cube.height...", 3);
  // At frame 0 the frame before would be -1, which is refused with error 46.
  expectFailure("speed(cube.height)", 46, "variable index before frame 0", "speed(cube.height", 0);
  // A second argument to delta gets error 19, spanning all its arguments.
  expectFailure("delta(cube.height, 1)", 19, "function should take only one argument", "cube.height, 1", 3);
}

TEST_F(BuiltinsInText, ArgumentErrorsPointAtTheirText) {
  // random's count error covers every argument's text. noise4d's kind errors point at one
  // argument, while its count error and hermite's start at the function name. hermite's kind error
  // runs from the first argument to the last. coord's error points at its argument.
  expectFailure("random(1, 2, 3)", 19, "function should take one or two argument(s)", "1, 2, 3");
  expectFailure("noise4d(1, 2)", -1, "Vector expected", "1");
  expectFailure("noise4d(vec(1,2,3))", -1, "2 arguments needed", "noise4d(vec...");
  expectFailure("noise4d(vec(1,2,3), \"a\")", -1, "Float expected", "\"a\"");
  expectFailure("hermite(1, 2, 3, 4)", -1, "function needs 5 arguments", "hermite(1, 2, 3, 4");
  expectFailure("hermite(vec(0,0,0), 1, 2, 3, 4)", -1,
                "arguments must be (vec,vec,vec,vec,double) or (double,double,double,double,double)",
                "vec(0,0,0), 1, 2, 3, 4");
  expectFailure("x = 2; coord(x)", 42, "must be position variable", "x");
}

TEST_F(BuiltinsInText, CoordOfAPositionSource) {
  addSource({"other.height", 1, 0});  // channel 100
  addSource({"cube.position", 2, 0});  // channel 101
  ASSERT_TRUE(run("coord(cube.position)"));  // no position callback here: the origin
  EXPECT_TRUE(result().isVector());
  // Selecting Y and giving frame 4 yields a float.
  ASSERT_TRUE(run("coord(cube.position.Y, 4)"));
  EXPECT_TRUE(result().isFloat());
  // Channel 100 is not a position and is refused with error 42.
  expectFailure("coord(other.height)", 42, "must be position variable", "other.height");
  expectFailure("coord(cube.position, 1, 2)", 19, "function should take one or two argument(s)",
                "cube.position, 1, 2");
}
