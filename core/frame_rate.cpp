/*
 * Converts a frame duration into a whole frame rate within 1 to 65535.
 */
#include "core/frame_rate.h"

#include <cmath>

uint16_t FpsFromFrameDelta(double frameDelta) {
  if (!(frameDelta > 0.0)) return 1;
  // For example, 0.03 gives 33 after truncation.
  const double rate = std::trunc(1.0 / frameDelta);
  if (!(rate >= 1.0)) return 1;
  if (rate >= 65535.0) return 65535;
  return uint16_t(rate);
}
