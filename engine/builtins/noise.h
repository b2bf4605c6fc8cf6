// Value noise in one to four dimensions: hashed lattice values in (-1, 1],
// smoothed with their neighbours, blended with a cosine curve and summed over
// octaves of doubling frequency. Pure functions: no state, no random generator.
#pragma once

#include <cstdint>

#include "records/kv_types.h"

namespace builtins {

// Lattice value of an index, all arithmetic wrapping in 32 bits.
double latticeNoise(uint32_t k);
double Noise4(int32_t x, int32_t y, int32_t z, int32_t w);

double Interpolate(double a, double b, double t);

double SmoothedNoise1(int32_t n);
double SmoothedNoise2(int32_t x, int32_t y);
double SmoothedNoise3(int32_t x, int32_t y, int32_t z);
double SmoothedNoise4(int32_t x, int32_t y, int32_t z, int32_t w);

double PerlinNoise_1D(double x);
double PerlinNoise_2D(DCoordinate v);  // z is ignored
double PerlinNoise_3D(DCoordinate v);
double PerlinNoise_4D(double x, double y, double z, double w);

// "dnoise": (noise of v.x, noise of v.y, noise of v.z).
DCoordinate PerlinNoiseVector(DCoordinate v);

}  // namespace builtins
