// Conversions of doubles to integers that are defined for every input, NaN and
// infinities included: a plain cast of an out-of-range double is undefined.
// Shared by the interpreter and the run-time of built expression libraries.
#pragma once

#include <cmath>
#include <cstdint>

namespace kvk {

// x truncated toward zero when that fits in 32 signed bits, else `fallback`
// (also for NaN).
inline int32_t truncToInt32Or(double x, int32_t fallback) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return fallback;
  return static_cast<int32_t>(x);
}

// x truncated toward zero to 32 signed bits, saturating at the range ends; NaN gives 0.
inline int32_t truncToInt32Saturated(double x) {
  if (std::isnan(x)) return 0;
  if (x <= -2147483648.0) return INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(x);
}

// The low 32 bits of x truncated toward zero to 64 bits; 0 for NaN and for
// magnitudes of 2^63 or more.
inline uint32_t truncLow32Bits(double x) {
  if (!(std::fabs(x) < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x)));
}

}  // namespace kvk
