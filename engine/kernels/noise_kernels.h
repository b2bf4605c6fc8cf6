// Value noise in one to four dimensions: hashed lattice values in (-1, 1],
// smoothed with their neighbours, blended with a cosine curve and summed over
// octaves of doubling frequency. Pure inline kernels, shared by the interpreter and
// the run-time of built expression libraries so both give the same bits.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/kernels/number_conversion.h"
#include "records/kv_types.h"

namespace kvk {

inline double latticeNoise(uint32_t k);


namespace noise_detail {

// Lattice coordinates and indexes wrap modulo 2^32, so they are kept unsigned.
inline uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

inline double N1(uint32_t x) { return latticeNoise(x); }
inline double N2(uint32_t x, uint32_t y) { return latticeNoise(x + 57u * y); }
inline double N3(uint32_t x, uint32_t y, uint32_t z) { return latticeNoise(x + 59u * y + 83u * z); }
inline double N4(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
  return latticeNoise(x + 59u * y + 83u * z + 127u * w);
}

// One coordinate scaled by the octave's frequency: its lattice cell and the
// fraction within it, in [0, 1] (1 only by rounding just below a lattice line).
struct Cell {
  uint32_t i;
  double f;
};

inline Cell cellOf(double s) {
  int64_t i = truncToInt32Saturated(s);
  double f = s - static_cast<double>(i);
  if (f < 0) {
    --i;
    f = s - static_cast<double>(i);
  }
  return {static_cast<uint32_t>(i), f};
}

}  // namespace noise_detail

// The octave loops below use the helpers unqualified.
using namespace noise_detail;

inline double latticeNoise(uint32_t k) {
  const uint32_t m = (k << 13) ^ k;
  const uint32_t h = (m * (m * m * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
  return 1.0 - static_cast<double>(h) / 1073741824.0;
}

inline double Noise4(int32_t x, int32_t y, int32_t z, int32_t w) { return N4(u(x), u(y), u(z), u(w)); }

inline double Interpolate(double a, double b, double t) {
  const double f = (1.0 - std::cos(t * 3.14159265)) * 0.5;
  return a * (1.0 - f) + b * f;
}

inline double SmoothedNoise1(int32_t n) {
  const uint32_t x = u(n);
  return N1(x) / 2 + N1(x - 1) / 4 + N1(x + 1) / 4;
}

namespace noise_detail {

// The neighbourhood sums, written once over a lattice accessor at(offsets...) so
// that the single-point functions and the octave loops (which read a block of
// lattice values computed once per octave) add in the same order.
template <class At>
inline double smoothed2(At at) {
  const double corners = at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1);
  const double sides = at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1);
  return at(0, 0) / 4 + sides / 8 + corners / 16;
}

template <class At>
inline double smoothed3(At at) {
  const double faces = at(-1, 0, 0) + at(1, 0, 0) + at(0, -1, 0) + at(0, 1, 0) + at(0, 0, -1) + at(0, 0, 1);
  double edges = 0;
  for (int a = -1; a <= 1; a += 2) {
    for (int b = -1; b <= 1; b += 2) edges += at(a, b, 0) + at(a, 0, b) + at(0, a, b);
  }
  return at(0, 0, 0) / 8 + faces / 16 + edges / 32;
}

// Points whose coordinates differ in three or four places carry no weight.
template <class At>
inline double smoothed4(At at) {
  double one = 0, two = 0;
  for (int a = 0; a < 4; ++a) {
    for (int sa = -1; sa <= 1; sa += 2) {
      int d[4] = {0, 0, 0, 0};
      d[a] = sa;
      one += at(d[0], d[1], d[2], d[3]);
      for (int b = a + 1; b < 4; ++b) {
        for (int sb = -1; sb <= 1; sb += 2) {
          d[b] = sb;
          two += at(d[0], d[1], d[2], d[3]);
        }
        d[b] = 0;
      }
    }
  }
  return at(0, 0, 0, 0) / 16 + one / 32 + two / 64;
}

// Offsets as unsigned steps: lattice arithmetic wraps.
inline uint32_t step(int d) { return static_cast<uint32_t>(d); }

}  // namespace noise_detail

inline double SmoothedNoise2(int32_t ix, int32_t iy) {
  const uint32_t x = u(ix), y = u(iy);
  return smoothed2([=](int dx, int dy) { return N2(x + step(dx), y + step(dy)); });
}

inline double SmoothedNoise3(int32_t ix, int32_t iy, int32_t iz) {
  const uint32_t x = u(ix), y = u(iy), z = u(iz);
  return smoothed3([=](int dx, int dy, int dz) { return N3(x + step(dx), y + step(dy), z + step(dz)); });
}

inline double SmoothedNoise4(int32_t ix, int32_t iy, int32_t iz, int32_t iw) {
  const uint32_t x = u(ix), y = u(iy), z = u(iz), w = u(iw);
  return smoothed4([=](int dx, int dy, int dz, int dw) {
    return N4(x + step(dx), y + step(dy), z + step(dz), w + step(dw));
  });
}

inline double PerlinNoise_1D(double x) {
  double total = 0, frequency = 0.5, amplitude = 1.0;
  for (int octave = 0; octave < 9; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell cx = cellOf(x * frequency);
    const int32_t i = static_cast<int32_t>(cx.i);
    const double v = Interpolate(SmoothedNoise1(i), SmoothedNoise1(static_cast<int32_t>(cx.i + 1)), cx.f);
    total += amplitude * v;
  }
  return total;
}

// The octave loops read the lattice values of the cell's neighbourhood (the cell's
// corners and one point beyond them on every side: 4 per axis) from a block filled
// once per octave, since neighbouring corners share most of their neighbours.

inline double PerlinNoise_2D(DCoordinate v) {
  double total = 0, frequency = 0.5, amplitude = 1.0;
  for (int octave = 0; octave < 8; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell cx = cellOf(v.x * frequency), cy = cellOf(v.y * frequency);
    double block[4][4];  // [y][x], offsets -1..2 from the cell
    for (uint32_t b = 0; b < 4; ++b) {
      for (uint32_t a = 0; a < 4; ++a) block[b][a] = N2(cx.i + a - 1, cy.i + b - 1);
    }
    auto s = [&](int ox, int oy) {
      return smoothed2([&](int dx, int dy) { return block[1 + oy + dy][1 + ox + dx]; });
    };
    const double y0 = Interpolate(s(0, 0), s(1, 0), cx.f);
    const double y1 = Interpolate(s(0, 1), s(1, 1), cx.f);
    total += amplitude * Interpolate(y0, y1, cy.f);
  }
  return total;
}

inline double PerlinNoise_3D(DCoordinate v) {
  double total = 0, frequency = 0.5, amplitude = 1.0;
  for (int octave = 0; octave < 7; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell c[3] = {cellOf(v.x * frequency), cellOf(v.y * frequency), cellOf(v.z * frequency)};
    double block[4][4][4];  // [z][y][x]
    for (uint32_t k = 0; k < 4; ++k) {
      for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t a = 0; a < 4; ++a) block[k][b][a] = N3(c[0].i + a - 1, c[1].i + b - 1, c[2].i + k - 1);
      }
    }
    auto s = [&](int ox, int oy, int oz) {
      return smoothed3([&](int dx, int dy, int dz) { return block[1 + oz + dz][1 + oy + dy][1 + ox + dx]; });
    };
    double zBlend[2];
    for (int dz = 0; dz < 2; ++dz) {
      const double y0 = Interpolate(s(0, 0, dz), s(1, 0, dz), c[0].f);
      const double y1 = Interpolate(s(0, 1, dz), s(1, 1, dz), c[0].f);
      zBlend[dz] = Interpolate(y0, y1, c[1].f);
    }
    total += amplitude * Interpolate(zBlend[0], zBlend[1], c[2].f);
  }
  return total;
}

inline double PerlinNoise_4D(double x, double y, double z, double w) {
  double total = 0, frequency = 0.5, amplitude = 1.0;
  for (int octave = 0; octave < 6; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell c[4] = {cellOf(x * frequency), cellOf(y * frequency), cellOf(z * frequency),
                       cellOf(w * frequency)};
    double block[4][4][4][4];  // [w][z][y][x]
    for (uint32_t l = 0; l < 4; ++l) {
      for (uint32_t k = 0; k < 4; ++k) {
        for (uint32_t b = 0; b < 4; ++b) {
          for (uint32_t a = 0; a < 4; ++a) {
            block[l][k][b][a] = N4(c[0].i + a - 1, c[1].i + b - 1, c[2].i + k - 1, c[3].i + l - 1);
          }
        }
      }
    }
    // The sixteen corners, x varying fastest; each blend along an axis halves the list.
    double corner[16];
    for (int n = 0; n < 16; ++n) {
      const int ox = n & 1, oy = (n >> 1) & 1, oz = (n >> 2) & 1, ow = (n >> 3) & 1;
      corner[n] = smoothed4([&](int dx, int dy, int dz, int dw) {
        return block[1 + ow + dw][1 + oz + dz][1 + oy + dy][1 + ox + dx];
      });
    }
    for (int axis = 0, count = 16; axis < 4; ++axis, count /= 2) {
      for (int n = 0; n < count / 2; ++n) corner[n] = Interpolate(corner[2 * n], corner[2 * n + 1], c[axis].f);
    }
    total += amplitude * corner[0];
  }
  return total;
}

inline DCoordinate PerlinNoiseVector(DCoordinate v) {
  return {PerlinNoise_1D(v.x), PerlinNoise_1D(v.y), PerlinNoise_1D(v.z)};
}

}  // namespace kvk
