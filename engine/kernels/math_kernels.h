// The numeric built-ins of the language as inline kernels. The interpreter's
// built-ins and the run-time of built expression libraries both call these, so an
// expression gives the same bits interpreted and compiled. Angles are degrees.
// Some results look odd (clamped inverse trigonometry, hyperbolics scaled to
// degrees, the square root of the absolute value) but scenes rely on them.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/kernels/number_conversion.h"

namespace kvk {

// The double nearest to pi, used for every conversion between degrees and radians.
constexpr double kPi = 3.141592653589793;

// "fact": the product 2..n in wrapping 32-bit arithmetic.
inline double _factorial(double x) {
  const int32_t n = truncToInt32Or(x, 1);
  // 34! and beyond hold at least 32 factors of two: every such product wraps to 0.
  if (n >= 34) return 0.0;
  uint32_t product = 1;
  for (int32_t k = 2; k <= n; ++k) product *= static_cast<uint32_t>(k);
  return static_cast<double>(static_cast<int32_t>(product));
}

inline double sign(double x) {
  if (x > 0) return 1.0;
  if (x < 0) return -1.0;
  return 0.0;
}

inline double _sqrtl(double x) { return std::sqrt(std::fabs(x)); }
inline double _sqrl(double x) { return x * x; }

inline double toRadians(double degrees) { return (degrees * kPi) / 180.0; }
inline double toDegrees(double radians) { return (radians * 180.0) / kPi; }

// Limits x to [-1, 1]; NaN stays NaN.
inline double unitRange(double x) {
  if (x > 1.0) return 1.0;
  if (x < -1.0) return -1.0;
  return x;
}

inline double _sinl(double degrees) { return std::sin(toRadians(degrees)); }
inline double _cosl(double degrees) { return std::cos(toRadians(degrees)); }
inline double _tanl(double degrees) { return std::tan(toRadians(degrees)); }

inline double _asinl(double x) { return toDegrees(std::asin(unitRange(x))); }
inline double _acosl(double x) { return toDegrees(std::acos(unitRange(x))); }
inline double _atanl(double x) { return toDegrees(std::atan(unitRange(x))); }

inline double _sinhl(double x) { return toDegrees(std::sinh(x)); }
inline double _coshl(double x) { return toDegrees(std::cosh(x)); }

inline double _tanhl(double x) {
  // exp overflows to infinity for large 2x, which makes t exactly 1 (and -1 at
  // the other end), as the formula wants.
  const double t = 1.0 - 2.0 / (std::exp(2.0 * x) + 1.0);
  return toDegrees(t);
}

inline double clamp(double min, double max, double x) {
  if (x > max) return max;
  if (x < min) return min;
  return x;
}

// The remainder operator "%": both operands truncated toward zero to 32 bits, the
// remainder made non-negative (between 0 and |b| - 1). False for a divisor that
// truncates to 0. 64-bit arithmetic: the smallest integer divided by -1 is defined there.
inline bool languageRemainder(double left, double right, double& result) {
  const int64_t a = truncToInt32Saturated(left);
  const int64_t b = truncToInt32Saturated(right);
  if (b == 0) return false;
  int64_t rem = a % b;
  while (rem < 0) rem += b < 0 ? -b : b;
  result = double(rem);
  return true;
}

inline double rad(double degrees) { return (degrees / 180.0) * kPi; }
inline double deg(double radians) { return (radians * 180.0) / kPi; }

// The standard library's functions as the language offers them.
inline double rt_fabs(double x) { return std::fabs(x); }
inline double rt_ceil(double x) { return std::ceil(x); }
inline double rt_floor(double x) { return std::floor(x); }
inline double rt_trunc(double x) { return std::trunc(x); }
// Adding 0.5 in double precision rounds wrongly just below a half
// (0.49999999999999994 + 0.5 is 1.0) and for odd integers above 2^52; std::round
// gives the exact "add a half, then cut toward zero" result for every double.
inline double rt_round(double x) { return std::round(x); }
inline double rt_exp(double x) { return std::exp(x); }
inline double rt_log(double x) { return std::log(x); }
inline double rt_log10(double x) { return std::log10(x); }
inline double rt_fmod(double x, double y) { return std::fmod(x, y); }
inline double rt_pow(double x, double y) { return std::pow(x, y); }

}  // namespace kvk
