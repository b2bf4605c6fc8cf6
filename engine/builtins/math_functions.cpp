#include "engine/builtins/math_functions.h"

#include <cmath>
#include <cstdint>

#include "engine/builtins/number_conversion.h"

namespace builtins {

double _factorial(double x) {
  const int32_t n = truncToInt32Or(x, 1);
  // 34! and beyond hold at least 32 factors of two: every such product wraps to 0.
  if (n >= 34) return 0.0;
  uint32_t product = 1;
  for (int32_t k = 2; k <= n; ++k) product *= static_cast<uint32_t>(k);
  return static_cast<double>(static_cast<int32_t>(product));
}

double sign(double x) {
  if (x > 0) return 1.0;
  if (x < 0) return -1.0;
  return 0.0;
}

double _sqrtl(double x) { return std::sqrt(std::fabs(x)); }
double _sqrl(double x) { return x * x; }

static double toRadians(double degrees) { return (degrees * kPi) / 180.0; }
static double toDegrees(double radians) { return (radians * 180.0) / kPi; }

// Limits x to [-1, 1]; NaN stays NaN.
static double unitRange(double x) {
  if (x > 1.0) return 1.0;
  if (x < -1.0) return -1.0;
  return x;
}

double _sinl(double degrees) { return std::sin(toRadians(degrees)); }
double _cosl(double degrees) { return std::cos(toRadians(degrees)); }
double _tanl(double degrees) { return std::tan(toRadians(degrees)); }

double _asinl(double x) { return toDegrees(std::asin(unitRange(x))); }
double _acosl(double x) { return toDegrees(std::acos(unitRange(x))); }
double _atanl(double x) { return toDegrees(std::atan(unitRange(x))); }

double _sinhl(double x) { return toDegrees(std::sinh(x)); }
double _coshl(double x) { return toDegrees(std::cosh(x)); }

double _tanhl(double x) {
  // exp overflows to infinity for large 2x, which makes t exactly 1 (and -1 at
  // the other end), as the formula wants.
  const double t = 1.0 - 2.0 / (std::exp(2.0 * x) + 1.0);
  return toDegrees(t);
}

double clamp(double min, double max, double x) {
  if (x > max) return max;
  if (x < min) return min;
  return x;
}

double rad(double degrees) { return (degrees / 180.0) * kPi; }
double deg(double radians) { return (radians * 180.0) / kPi; }

}  // namespace builtins
