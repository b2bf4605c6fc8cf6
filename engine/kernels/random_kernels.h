// The language's random number generator over a state word the caller keeps: the
// interpreter keeps one for the module, a built expression library its own. Both
// reseed it from the frame number before every frame, so the numbers of a frame
// are the same interpreted and compiled.
#pragma once

#include <cstdint>

#include "engine/kernels/number_conversion.h"
#include "records/kv_types.h"

namespace kvk {

// Every draw is scaled by this divisor.
constexpr double kRandomDivisor = 32767.0;

// Next number of the sequence, 0 to 32767.
inline int32_t myrand(uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

inline void reseedForFrame(uint32_t& state, int32_t frame) {
  state = static_cast<uint32_t>(frame);
  state = static_cast<uint32_t>(myrand(state)) * 1000000u;
  (void)myrand(state);
}

// A random number between a and b (either order, both included); one draw.
inline double _rand(uint32_t& state, double a, double b) {
  const double r = myrand(state);
  if (a < b) return a + r * (b - a) / kRandomDivisor;
  return b + r * (a - b) / kRandomDivisor;
}

// A random number between 0 and bound; one draw.
inline double scaledDraw(uint32_t& state, double bound) { return myrand(state) * bound / kRandomDivisor; }

// "random" of a vector: the draws go z, y, x, since scenes depend on which
// component gets which number.
inline DCoordinate scaledDraw(uint32_t& state, DCoordinate bound) {
  DCoordinate r;
  r.z = scaledDraw(state, bound.z);
  r.y = scaledDraw(state, bound.y);
  r.x = scaledDraw(state, bound.x);
  return r;
}

// "random" between two vectors: x, y, z in that order.
inline DCoordinate _rand(uint32_t& state, DCoordinate a, DCoordinate b) {
  DCoordinate r;
  r.x = _rand(state, a.x, b.x);
  r.y = _rand(state, a.y, b.y);
  r.z = _rand(state, a.z, b.z);
  return r;
}

// "seed": the state from x truncated toward zero; answers x unchanged.
inline double myseed(uint32_t& state, double x) {
  state = truncLow32Bits(x);
  return x;
}

}  // namespace kvk
