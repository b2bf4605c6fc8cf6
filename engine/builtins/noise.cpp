/*
 * Forwards every noise function to its kvk kernel in engine/kernels/noise_kernels.h with the
 * arguments unchanged, so noise4d, dnoise and the rest match the kernels exactly. The lattice,
 * smoothing and interpolation steps are available on their own as well as through the PerlinNoise
 * forms.
 */
#include "engine/builtins/noise.h"

#include "engine/kernels/noise_kernels.h"

namespace builtins {

double latticeNoise(uint32_t k) { return kvk::latticeNoise(k); }
// Takes integer lattice coordinates, unlike the PerlinNoise forms, which take doubles.
double Noise4(int32_t x, int32_t y, int32_t z, int32_t w) { return kvk::Noise4(x, y, z, w); }
double Interpolate(double a, double b, double t) { return kvk::Interpolate(a, b, t); }
double SmoothedNoise1(int32_t n) { return kvk::SmoothedNoise1(n); }
double SmoothedNoise2(int32_t x, int32_t y) { return kvk::SmoothedNoise2(x, y); }
double SmoothedNoise3(int32_t x, int32_t y, int32_t z) { return kvk::SmoothedNoise3(x, y, z); }
double SmoothedNoise4(int32_t x, int32_t y, int32_t z, int32_t w) { return kvk::SmoothedNoise4(x, y, z, w); }
double PerlinNoise_1D(double x) { return kvk::PerlinNoise_1D(x); }
double PerlinNoise_2D(DCoordinate v) { return kvk::PerlinNoise_2D(v); }
double PerlinNoise_3D(DCoordinate v) { return kvk::PerlinNoise_3D(v); }
double PerlinNoise_4D(double x, double y, double z, double w) { return kvk::PerlinNoise_4D(x, y, z, w); }
DCoordinate PerlinNoiseVector(DCoordinate v) { return kvk::PerlinNoiseVector(v); }

}  // namespace builtins
