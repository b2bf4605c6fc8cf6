// Vector built-ins of the fixed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/builtins/vector_functions.h"

using namespace builtins;

namespace {

// With the default tolerance of 0, EXPECT_NEAR requires each component to match exactly.
void expectVec(DCoordinate v, double x, double y, double z, double tol = 0) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

TEST(BuiltinsVector, ConstructionAndLengths) {
  expectVec(_vec(1, -2, 3), 1, -2, 3);
  const DCoordinate4 v4 = _vec4(1, 2, 3, 4);
  EXPECT_EQ(v4.a, 4);
  EXPECT_EQ(v4.z, 3);
  EXPECT_EQ(Length({3, 0, 4}), 5);
  EXPECT_EQ(Length({1, 2, 3}), std::sqrt(14.0));
  EXPECT_EQ(Distance({1, 1, 1}, {4, 5, 1}), 5);
}

TEST(BuiltinsVector, UnitVector) {
  expectVec(_unitvector({0, 0, 0}), 0, 0, 0);
  expectVec(_unitvector({3, 0, 4}), 0.6, 0, 0.8, 1e-15);
  expectVec(_unitvector({0, -2, 0}), 0, -1, 0);
  // 1e-300 squared underflows, so the computed length is 0. Only the absence of an infinite
  // component is checked.
  const DCoordinate tiny = _unitvector({1e-300, 0, 0});  // length underflows to 0
  EXPECT_FALSE(std::isinf(tiny.x));
}

TEST(BuiltinsVector, AngleInDegrees) {
  struct Case {
    DCoordinate a, b;
    double expected;
  } cases[] = {
      {{1, 0, 0}, {0, 2, 0}, 90},
      {{1, 0, 0}, {-5, 0, 0}, 180},
      // The quotient rounds to 1.0000000000000002 here; without the limit: NaN.
      {{-4.9, -0.1, -1.0}, {-4.9, -0.1, -1.0}, 0},
      {{1, 0, 0}, {1, 1, 0}, 45},
  };
  for (const Case& c : cases) EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-12);
  // A zero-length vector has no direction, and its angle comes out as NaN.
  EXPECT_TRUE(std::isnan(Angle({0, 0, 0}, {1, 0, 0})));
}

TEST(BuiltinsVector, CrossAndTripleProduct) {
  expectVec(Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
  expectVec(Cross({0, 1, 0}, {1, 0, 0}), 0, 0, -1);
  expectVec(Cross({1, 2, 3}, {4, 5, 6}), -3, 6, -3);
  EXPECT_EQ(Spat({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
  EXPECT_EQ(Spat({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), -1);
  // Triple product: (1,2,3) × (4,5,6) = (-3, 6, -3), dotted with (7, 8, 10) gives -21 + 48 - 30 =
  // -3.
  EXPECT_EQ(Spat({1, 2, 3}, {4, 5, 6}, {7, 8, 10}), -3);
}
