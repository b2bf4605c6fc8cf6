// Numeric built-ins of the fixed forms: factorial, sign, roots, trigonometry in
// degrees, hyperbolics, clamp, conversions and the runtime-library functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/builtins/math_functions.h"
#include "engine/builtins/runtime_functions.h"

using namespace builtins;

namespace {

// kNaN as an expectation means the result must be NaN.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// A row holds a one-argument function, its input and its expectation. A tolerance of 0 demands
// exact equality.
struct Case1 {
  const char* name;
  double (*f)(double);
  double x;
  double expected;  // NaN: expect NaN
  double tolerance;
};

// NaN never equals itself, so a NaN expectation is tested with isnan instead.
void check(const Case1& c) {
  const double r = c.f(c.x);
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(r)) << c.name << "(" << c.x << ") = " << r;
  } else if (c.tolerance == 0) {
    EXPECT_EQ(r, c.expected) << c.name << "(" << c.x << ")";
  } else {
    EXPECT_NEAR(r, c.expected, c.tolerance) << c.name << "(" << c.x << ")";
  }
}

}  // namespace

// The argument is truncated, so 5.9 gives 5! = 120, and values below 2 give 1. 13! = 6227020800
// wraps to 6227020800 - 2^32 = 1932053504. 33! holds 31 factors of two, leaving -2^31 in 32 bits;
// 34! holds 32, so from 34 on the result is 0. Even the largest argument must give that 0 at once.
TEST(BuiltinsMath, FactorialWrapsIn32BitsAndHasNoLongLoop) {
  const Case1 cases[] = {
      {"fact", _factorial, 5.9, 120, 0},
      {"fact", _factorial, 0, 1, 0},
      {"fact", _factorial, 1, 1, 0},
      {"fact", _factorial, -3, 1, 0},
      {"fact", _factorial, 12, 479001600, 0},
      {"fact", _factorial, 13, 1932053504, 0},
      {"fact", _factorial, 33, -2147483648.0, 0},
      {"fact", _factorial, 34, 0, 0},
      {"fact", _factorial, 40, 0, 0},
      // The largest argument: the result must come without two billion steps.
      {"fact", _factorial, 2147483647.0, 0, 0},
      {"fact", _factorial, 2147483647.9, 0, 0},
      // Outside the signed 32-bit range, and non-numbers: 1.
      {"fact", _factorial, 2147483648.0, 1, 0},
      {"fact", _factorial, 1e10, 1, 0},
      {"fact", _factorial, -2147483648.5, 1, 0},
      {"fact", _factorial, -1e10, 1, 0},
      {"fact", _factorial, kNaN, 1, 0},
      {"fact", _factorial, kInf, 1, 0},
      {"fact", _factorial, -kInf, 1, 0},
  };
  for (const Case1& c : cases) check(c);
}

// For each n up to 100, the result must equal the wrapping uint32 product read as int32, including
// the zeros from 34 on.
TEST(BuiltinsMath, FactorialMatchesWrappingProductForEveryN) {
  // The short cut from 34 on must agree with the product itself.
  uint32_t product = 1;
  for (uint32_t n = 2; n <= 100; ++n) {
    product *= n;
    EXPECT_EQ(_factorial(n), static_cast<double>(static_cast<int32_t>(product))) << n;
  }
}

// The sign of NaN and of -0.0 is 0, and sqrt takes the magnitude of its argument.
TEST(BuiltinsMath, SignRootsAndSquares) {
  const Case1 cases[] = {
      {"sign", sign, 3.5, 1, 0},     {"sign", sign, -0.1, -1, 0},   {"sign", sign, 0, 0, 0},
      {"sign", sign, -0.0, 0, 0},    {"sign", sign, kNaN, 0, 0},    {"sign", sign, -kInf, -1, 0},
      {"sqrt", _sqrtl, 16, 4, 0},    {"sqrt", _sqrtl, -16, 4, 0},   {"sqrt", _sqrtl, -9, 3, 0},
      {"sqrt", _sqrtl, kNaN, kNaN, 0}, {"sqr", _sqrl, -3, 9, 0},   {"sqr", _sqrl, 1.5, 2.25, 0},
  };
  for (const Case1& c : cases) check(c);
}

// All angles are in degrees. asin and acos hold their input to [-1, 1], so asin(2) = 90 and
// acos(-7) = 180. atan holds its argument the same way, so 5 and 100 both give 45. NaN passes
// through.
TEST(BuiltinsMath, TrigonometryInDegreesWithLimitedInverses) {
  const Case1 cases[] = {
      {"sin", _sinl, 90, 1, 0},
      {"sin", _sinl, 30, 0.5, 1e-15},
      {"sin", _sinl, -270, 1, 1e-15},
      {"cos", _cosl, 60, 0.5, 1e-15},
      {"cos", _cosl, 180, -1, 0},
      {"tan", _tanl, 45, 1, 1e-15},
      {"tan", _tanl, kInf, kNaN, 0},
      {"asin", _asinl, 2, 90, 0},
      {"asin", _asinl, 0.5, 30, 1e-13},
      {"asin", _asinl, -5, -90, 0},
      {"acos", _acosl, -7, 180, 0},
      {"acos", _acosl, 1, 0, 0},
      {"acos", _acosl, 0.5, 60, 1e-13},
      {"atan", _atanl, 1, 45, 0},
      {"atan", _atanl, 100, 45, 0},  // the limit comes first: never more than 45
      {"atan", _atanl, 5, 45, 0},
      {"atan", _atanl, -kInf, -45, 0},
      {"atan", _atanl, kNaN, kNaN, 0},
      {"asin", _asinl, kNaN, kNaN, 0},
      {"acos", _acosl, kNaN, kNaN, 0},
  };
  for (const Case1& c : cases) check(c);
}

// Results are multiplied by 180/pi, so cosh(0) is the scale itself and tanh is bounded by
// ±57.29577951308232. cosh(1000) overflows to infinity.
TEST(BuiltinsMath, HyperbolicsAreScaledToDegrees) {
  const double scale = 180 / 3.141592653589793;
  const Case1 cases[] = {
      {"sinh", _sinhl, 1, std::sinh(1.0) * scale, 1e-13},
      {"sinh", _sinhl, 0, 0, 0},
      {"cosh", _coshl, 0, scale, 1e-13},
      {"cosh", _coshl, -2, std::cosh(2.0) * scale, 1e-12},
      {"cosh", _coshl, 1000, kInf, 0},
      {"tanh", _tanhl, 1000, 57.29577951308232, 0},
      {"tanh", _tanhl, -1000, -57.29577951308232, 0},
      {"tanh", _tanhl, kInf, 57.29577951308232, 0},
      {"tanh", _tanhl, -kInf, -57.29577951308232, 0},
      {"tanh", _tanhl, 0.5, std::tanh(0.5) * scale, 1e-13},
      {"tanh", _tanhl, 0, 0, 0},
      {"tanh", _tanhl, kNaN, kNaN, 0},
  };
  for (const Case1& c : cases) check(c);
}

TEST(BuiltinsMath, DegreeRadianConversionsUseTheExactRatio) {
  EXPECT_DOUBLE_EQ(rad(180), 3.141592653589793);
  EXPECT_DOUBLE_EQ(deg(3.141592653589793), 180);
  EXPECT_NEAR(deg(rad(30)), 30, 1e-13);
  // deg uses 180/pi, not the rounded 57.2958.
  EXPECT_NE(deg(1), 57.2958);  // not the rounded constant deg_per_rad
}

// The upper bound is tested first. With min 10 and max 0, 5 > 0 gives 0. -5 is not above 0 but is
// below 10, so it gives 10. 20 gives 0.
TEST(BuiltinsMath, ClampTestsTheUpperBoundFirst) {
  struct Case {
    double min, max, x, expected;
  } cases[] = {
      {0, 1, 1.5, 1}, {0, 1, -2, 0}, {0, 1, 0.25, 0.25}, {10, 0, 5, 0}, {10, 0, -5, 10}, {10, 0, 20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(clamp(c.min, c.max, c.x), c.expected) << c.min << "," << c.max << "," << c.x;
  // Both comparisons are false for NaN, so NaN comes back unchanged.
  EXPECT_TRUE(std::isnan(clamp(0, 1, kNaN)));
}

// round takes halves away from zero. Adding a half in double would give 1 for 0.49999999999999994
// and 2^52 + 2 for 2^52 + 1, so these rows fail if rounding is done that way. log and exp must
// give the IEEE infinities and NaN.
TEST(BuiltinsMath, RuntimeLibraryFunctions) {
  const Case1 cases[] = {
      {"round", rt_round, 2.5, 3, 0},
      {"round", rt_round, -2.5, -3, 0},
      {"round", rt_round, 2.4999, 2, 0},
      {"round", rt_round, -0.5, -1, 0},
      // Adding a half in double precision would give 1 here and 2^52 + 2 below.
      {"round", rt_round, 0.49999999999999994, 0, 0},
      {"round", rt_round, 4503599627370497.0, 4503599627370497.0, 0},
      {"round", rt_round, kNaN, kNaN, 0},
      {"trunc", rt_trunc, -1.7, -1, 0},
      {"floor", rt_floor, -1.5, -2, 0},
      {"ceil", rt_ceil, -1.5, -1, 0},
      {"abs", rt_fabs, -3.25, 3.25, 0},
      {"log", rt_log, -1, kNaN, 0},
      {"log", rt_log, 0, -kInf, 0},
      {"log10", rt_log10, 1000, 3, 1e-15},
      {"log10", rt_log10, 0, -kInf, 0},
      {"log10", rt_log10, -1, kNaN, 0},
      {"exp", rt_exp, -kInf, 0, 0},
      {"exp", rt_exp, kInf, kInf, 0},
      {"exp", rt_exp, 1, 2.718281828459045, 1e-15},
  };
  for (const Case1& c : cases) check(c);
  // fmod keeps the dividend's sign: -7 against 3 gives -1, and 7 against -3 gives 1.
  EXPECT_EQ(rt_fmod(-7, 3), -1);
  EXPECT_EQ(rt_fmod(7, -3), 1);
  EXPECT_EQ(rt_pow(2, 10), 1024);
  EXPECT_EQ(rt_pow(4, 0.5), 2);
}
