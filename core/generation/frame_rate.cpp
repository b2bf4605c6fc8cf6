#include "core/generation/frame_rate.h"

#include <cmath>

uint16_t FpsFromFrameDelta(double frameDelta) {
  if (!(frameDelta > 0.0)) return 1;
  // The host's step is 1/fps rounded to a double, and its reciprocal can land a hair
  // below the whole rate (1/(1/93) is 92.99999999999999): such a rate is taken whole
  // before the fraction of a genuinely fractional rate is cut off.
  double rate = 1.0 / frameDelta;
  const double whole = std::round(rate);
  if (std::fabs(rate - whole) <= whole * 1e-12) rate = whole;
  rate = std::trunc(rate);
  if (!(rate >= 1.0)) return 1;
  if (rate >= 65535.0) return 65535;
  return uint16_t(rate);
}
