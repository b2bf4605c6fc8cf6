// linstep, smoothstep and the cubic of "hermite".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/builtins/curves.h"

using namespace builtins;

// linstep is x's fraction of the way from a to b, held to [0, 1], and smoothstep eases that
// fraction. From 0 to 10 at 2.5 the fraction is 0.25, and 3*0.0625 - 2*0.015625 = 0.15625.
// Reversed, from 10 to 0, the fraction is 0.75 and the eased value 0.84375. Equal bounds or a NaN
// bound give 0; only a NaN x gives NaN.
TEST(BuiltinsCurves, StepsOverRangesInBothDirections) {
  const double nan = std::nan("");
  struct Case {
    double a, b, x, lin, smooth;  // NaN: expect NaN
  } cases[] = {
      {0, 10, 2.5, 0.25, 0.15625},
      {10, 0, 2.5, 0.75, 0.84375},
      {0, 1, 0.5, 0.5, 0.5},
      {0, 1, 0.25, 0.25, 0.15625},
      {0, 10, -1, 0, 0},
      {0, 10, 0, 0, 0},
      {0, 10, 10, 1, 1},
      {0, 10, 11, 1, 1},
      {10, 0, -1, 1, 1},
      {10, 0, 0, 1, 1},
      {10, 0, 10, 0, 0},
      {10, 0, 11, 0, 0},
      {5, 5, 5, 0, 0},
      {5, 5, -100, 0, 0},
      {5, 5, 100, 0, 0},
      {nan, 1, 0.5, 0, 0},
      {0, nan, 0.5, 0, 0},
      {0, 1, nan, nan, nan},
      {1, 0, nan, nan, nan},
  };
  for (const Case& c : cases) {
    const double lin = _linstep(c.a, c.b, c.x), smooth = _smoothstep(c.a, c.b, c.x);
    // NaN never compares equal, so such rows only check that both results are NaN.
    if (std::isnan(c.lin)) {
      EXPECT_TRUE(std::isnan(lin) && std::isnan(smooth)) << c.a << "," << c.b;
      continue;
    }
    EXPECT_NEAR(lin, c.lin, 1e-15) << c.a << "," << c.b << "," << c.x;
    EXPECT_NEAR(smooth, c.smooth, 1e-15) << c.a << "," << c.b << "," << c.x;
  }
}

// The control points are P0 = a, P1 = a + c and P3 = b, but P2 is b - d for numbers and b + d for
// vectors. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so (0, 1, 1, 0) gives 3/8 + 3/8 + 1/8
// = 0.875.
TEST(BuiltinsCurves, HermiteEndTangentSignDependsOnTheForm) {
  EXPECT_DOUBLE_EQ(hermiteNumber(0, 1, 0, 0, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(hermiteNumber(0, 1, 1, 1, 0.5), 0.5);  // P1 = 1, P2 = 1 - 1 = 0
  EXPECT_DOUBLE_EQ(hermiteNumber(0, 1, 1, 0, 0.5), 0.875);
  // At t = 0 and t = 1 the result is the end a or b, whatever the tangents.
  EXPECT_DOUBLE_EQ(hermiteNumber(2, 7, 3, 4, 0), 2);
  EXPECT_DOUBLE_EQ(hermiteNumber(2, 7, 3, 4, 1), 7);
  // t is not limited: u = -1, t = 2 with P = (0, 0, 1, 1): 3*1*(-1)*4 + 8 = -4.
  EXPECT_DOUBLE_EQ(hermiteNumber(0, 1, 0, 0, 2), -4);

  const DCoordinate v = hermiteVector({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0.5);
  // For x: 3/8*1 + 3/8*2 + 1/8*1 = 1.25.
  EXPECT_DOUBLE_EQ(v.x, 1.25);  // P1 = (1, 0, 0), P2 = (2, 0, 0)
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.z, 0);
  const DCoordinate w = hermiteVector({0, 1, 2}, {0, 3, 2}, {0, 0, 0}, {0, 0, 0}, 0.5);
  EXPECT_DOUBLE_EQ(w.y, 2);
  EXPECT_DOUBLE_EQ(w.z, 2);
}
