// Noise in one to four dimensions, checked against known values (ten significant digits) and
// against a reference written straight from the definition: a generic
// d-dimensional sum over the neighbourhood and a recursive corner blend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/builtins/noise.h"

using namespace builtins;

namespace {

// ---- independent reference ----

double refLattice(int64_t k) {
  // Only the low 32 bits of k take part, so -1 becomes 0xFFFFFFFF rather than a sign-extended
  // 64-bit value, matching what the test passes through static_cast<uint32_t>.
  uint64_t m = static_cast<uint32_t>(k);
  m = ((m << 13) ^ m) & 0xFFFFFFFFu;
  // The products are formed in 64-bit unsigned arithmetic and masked back to 32 bits. Any wrap
  // past 2^64 leaves the low 32 bits unchanged, so the result equals 32-bit unsigned wrapping
  // arithmetic.
  uint64_t h = (m * ((m * m * 15731 + 789221) & 0xFFFFFFFFu) + 1376312589) & 0xFFFFFFFFu;
  // Clearing the top bit leaves h in 0..2^31-1.
  h &= 0x7FFFFFFFu;
  // Dividing by 2^30 maps that range onto 1 down to just above -1. h = 0 gives 1, and h = 2^31-1
  // gives a value just over -1.
  return 1.0 - static_cast<double>(h) / 1073741824.0;
}

// Folds a lattice point into one hash index. 2D uses weights 1 and 57, while 1D, 3D and 4D use the
// leading weights of {1, 59, 83, 127}. For example, (1,2,3,4) gives 1+118+249+508 = 876, the index
// the LatticeValuesOfTheHash test checks Noise4 against.
int64_t refIndex(const std::vector<int64_t>& p) {
  static const int64_t w2[] = {1, 57};
  static const int64_t w34[] = {1, 59, 83, 127};
  int64_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) k += p[i] * (p.size() == 2 ? w2[i] : w34[i]);
  return k;
}

// Weight of a neighbour by how many of its coordinates differ (index 0: the point).
double refWeight(size_t dims, int differing) {
  // Rows are indexed by dimension (row 0 unused) and columns by how many coordinates differ from
  // the centre. In 2D the weights sum to 1/4 + 4/8 + 4/16 = 1. In 3D and 4D, neighbours differing
  // in three coordinates get 0.
  const double w[5][4] = {{}, {1.0 / 2, 1.0 / 4, 0, 0}, {1.0 / 4, 1.0 / 8, 1.0 / 16, 0},
                          {1.0 / 8, 1.0 / 16, 1.0 / 32, 0}, {1.0 / 16, 1.0 / 32, 1.0 / 64, 0}};
  // In 4D a neighbour can differ in all four coordinates, which is past the table's last column,
  // so that case is handled here as 0.
  return differing < 4 ? w[dims][differing] : 0.0;
}

// Visits all 3^d neighbours of p, including p itself, by reading c as d base-3 digits, each mapped
// to an offset -1, 0 or +1. In 2D, c = 5 gives digits 2 then 1: x+1, y unchanged, one coordinate
// differing. c = 4 is the centre.
double refSmoothed(const std::vector<int64_t>& p) {
  const size_t d = p.size();
  int combos = 1;
  for (size_t i = 0; i < d; ++i) combos *= 3;
  double sum = 0;
  for (int c = 0; c < combos; ++c) {
    std::vector<int64_t> q = p;
    int differing = 0, code = c;
    for (size_t i = 0; i < d; ++i, code /= 3) {
      const int off = code % 3 - 1;
      q[i] += off;
      differing += off != 0;
    }
    sum += refWeight(d, differing) * refLattice(refIndex(q));
  }
  return sum;
}

// Cosine interpolation using pi to eight decimals. t = 0 gives exactly a because cos(0) = 1. t = 1
// lands only within rounding of b.
double refBlend(double a, double b, double t) {
  const double f = (1 - std::cos(t * 3.14159265)) / 2;
  return a * (1 - f) + b * f;
}

// Blend the corners recursively with the last axis outermost, so the x blends
// are the innermost: x first, then y, z, w.
double refCorner(std::vector<int64_t>& cell, const std::vector<double>& frac, size_t axis) {
  // With no axes left, cell names one corner, so the smoothed value there is the leaf of the
  // recursion. 2^d leaves are evaluated in total.
  if (axis == 0) return refSmoothed(cell);
  const size_t a = axis - 1;
  const double lo = refCorner(cell, frac, a);
  // cell is shared across the whole recursion. It is stepped to the upper corner here and restored
  // on the next line, so each caller sees its cell unchanged.
  cell[a] += 1;
  const double hi = refCorner(cell, frac, a);
  cell[a] -= 1;
  return refBlend(lo, hi, frac[a]);
}

// Sums octaves at frequency 2^o and amplitude 2^-(o+1). The octave count depends on the dimension
// (9, 8, 7 or 6 for 1D to 4D), and index 0 of the table is unused.
double refNoise(const std::vector<double>& x) {
  const int octaves[] = {0, 9, 8, 7, 6};
  double total = 0;
  for (int o = 0; o < octaves[x.size()]; ++o) {
    const double freq = std::ldexp(1.0, o), amp = std::ldexp(1.0, -(o + 1));
    std::vector<int64_t> cell;
    std::vector<double> frac;
    for (double c : x) {
      const double s = c * freq;
      // floor rather than truncation puts negative coordinates in the lower cell: -0.3 gives cell
      // -1 and fraction 0.7, so the fraction is always in [0, 1).
      cell.push_back(static_cast<int64_t>(std::floor(s)));
      frac.push_back(s - std::floor(s));
    }
    total += amp * refCorner(cell, frac, x.size());
  }
  return total;
}

}  // namespace

namespace {

constexpr double kTen = 1e-10;  // the known values carry ten significant digits

double n1(double x) { return PerlinNoise_1D(x); }
// The 2D noise takes a three-component coordinate. z defaults to 0 so most calls can omit it;
// TwoDimensionalNoiseIgnoresZ shows it has no effect.
double n2(double x, double y, double z = 0) { return PerlinNoise_2D({x, y, z}); }
double n3(double x, double y, double z) { return PerlinNoise_3D({x, y, z}); }
double n4(double x, double y, double z, double w) { return PerlinNoise_4D(x, y, z, w); }

}  // namespace

// Fixes the hash at a few indices to ten digits, then requires exact agreement with the reference
// across signs and both 32-bit extremes.
TEST(BuiltinsNoise, LatticeValuesOfTheHash) {
  EXPECT_NEAR(latticeNoise(0), -0.2817909838, kTen);
  EXPECT_NEAR(latticeNoise(1), -0.2263730512, kTen);
  EXPECT_NEAR(latticeNoise(static_cast<uint32_t>(-1)), 0.9001262886, kTen);
  for (int64_t k : {0LL, 1LL, -1LL, 12345LL, -98765LL, 2147483647LL, -2147483648LL}) {
    EXPECT_EQ(latticeNoise(static_cast<uint32_t>(k)), refLattice(k)) << k;
  }
  EXPECT_EQ(Noise4(1, 2, 3, 4), refLattice(1 + 59 * 2 + 83 * 3 + 127 * 4));
}

// The smoothing functions take 32-bit lattice coordinates, and each result must match the generic
// 3^d neighbourhood sum to within 1e-15.
TEST(BuiltinsNoise, SmoothedValuesWeighTheNeighbourhood) {
  EXPECT_NEAR(SmoothedNoise1(0), 0.02754281741, kTen);
  struct Case {
    std::vector<int64_t> p;
  } cases[] = {{{0}}, {{-5}}, {{3, -2}}, {{0, 0}}, {{1, 2, 3}}, {{-1, 0, 4}}, {{0, 0, 0, 0}}, {{2, -3, 1, 7}}};
  for (const Case& c : cases) {
    const auto& p = c.p;
    double got = 0;
    switch (p.size()) {
      case 1: got = SmoothedNoise1(int32_t(p[0])); break;
      case 2: got = SmoothedNoise2(int32_t(p[0]), int32_t(p[1])); break;
      case 3: got = SmoothedNoise3(int32_t(p[0]), int32_t(p[1]), int32_t(p[2])); break;
      case 4: got = SmoothedNoise4(int32_t(p[0]), int32_t(p[1]), int32_t(p[2]), int32_t(p[3])); break;
    }
    EXPECT_NEAR(got, refSmoothed(p), 1e-15) << p.size() << "d at " << p[0];
  }
}

TEST(BuiltinsNoise, KnownValues) {
  struct Case {
    const char* what;
    double got, expected;
  } cases[] = {
      {"noise(0)", n1(0), 0.02748902284},
      {"noise(0.5)", n1(0.5), -0.04619251032},
      {"noise(-0.5)", n1(-0.5), 0.1016178592},
      {"noise(1.25)", n1(1.25), 0.01571314778},
      {"noise2d(0,0,0)", n2(0, 0), 0.007400803315},
      {"noise2d(0.5,0.25,0)", n2(0.5, 0.25), -0.08203308836},
      {"noise3d(0,0,0)", n3(0, 0, 0), -0.1104085599},
      {"noise3d(0.5,0.25,0.75)", n3(0.5, 0.25, 0.75), -0.08808390313},
      {"noise4d(0,0,0,0)", n4(0, 0, 0, 0), -0.07543886551},
      {"noise4d(0.5,0.25,0.75,0.1)", n4(0.5, 0.25, 0.75, 0.1), -0.009601670195},
  };
  for (const Case& c : cases) {
    // Half a unit of the tenth significant digit.
    EXPECT_NEAR(c.got, c.expected, std::fabs(c.expected) * 5e-10) << c.what;
  }
}

// The inputs cover zero, negatives, values just under an integer and large magnitudes, so the
// floor and fraction split and every octave's cell are exercised in each dimension.
TEST(BuiltinsNoise, AgreesWithReferenceAcrossCellsAndSigns) {
  const double xs[] = {0, 0.3, -0.3, 1.75, -2.125, 17.01, -123.456, 0.999999, 1000.5};
  for (double x : xs) {
    EXPECT_NEAR(n1(x), refNoise({x}), 1e-12) << x;
    EXPECT_NEAR(n2(x, -x / 3), refNoise({x, -x / 3}), 1e-12) << x;
    EXPECT_NEAR(n3(x, 0.7 - x, x / 7), refNoise({x, 0.7 - x, x / 7}), 1e-12) << x;
    EXPECT_NEAR(n4(x, 0.2, -x, x / 5), refNoise({x, 0.2, -x, x / 5}), 1e-12) << x;
  }
  // A negative w fraction: the first octave uses lattice w -1 and 0 with fraction 0.9.
  EXPECT_NEAR(n4(0.5, 0.25, 0.75, -0.1), refNoise({0.5, 0.25, 0.75, -0.1}), 1e-12);
}

TEST(BuiltinsNoise, TwoDimensionalNoiseIgnoresZ) {
  // Exact equality: a z of 99.5 must not change a single bit.
  EXPECT_EQ(n2(0.5, 0.25, 0), n2(0.5, 0.25, 99.5));
}

// Each component goes through the 1D noise on its own, so equal components give equal results.
TEST(BuiltinsNoise, VectorNoiseIsOneDimensionalPerComponent) {
  const DCoordinate same = PerlinNoiseVector({0.5, 0.5, 0.5});
  EXPECT_EQ(same.x, n1(0.5));
  EXPECT_EQ(same.y, n1(0.5));
  EXPECT_EQ(same.z, n1(0.5));
  const DCoordinate d = PerlinNoiseVector({1, -2, 3.5});
  EXPECT_EQ(d.x, n1(1));
  EXPECT_EQ(d.y, n1(-2));
  EXPECT_EQ(d.z, n1(3.5));
}

TEST(BuiltinsNoise, ContinuousAcrossLatticeCoordinates) {
  // Approaching an integer coordinate from below must meet the value at it.
  for (double at : {1.0, -1.0, 3.0}) {
    // nextafter toward a large negative target gives the largest double below `at`, the closest
    // approach from below.
    const double below = std::nextafter(at, -1e9);
    EXPECT_NEAR(n1(below), n1(at), 1e-9) << at;
    EXPECT_NEAR(n2(below, 0.3), n2(at, 0.3), 1e-9) << at;
    EXPECT_NEAR(n3(0.1, below, 0.2), n3(0.1, at, 0.2), 1e-9) << at;
    EXPECT_NEAR(n4(0.1, 0.2, 0.3, below), n4(0.1, 0.2, 0.3, at), 1e-9) << at;
  }
}

TEST(BuiltinsNoise, BlendMeetsItsEndsAndMidpoint) {
  // t = 0 must return the first end exactly; t = 1 is only checked to within rounding.
  EXPECT_EQ(Interpolate(2, 5, 0), 2);
  EXPECT_NEAR(Interpolate(2, 5, 1), 5, 1e-15);
  EXPECT_NEAR(Interpolate(2, 6, 0.5), 4, 1e-8);  // the eight-decimal pi leaves a trace
}

// For NaN, infinities and values beyond 32-bit range, only repeatability is required of the
// result, plus NaN in giving NaN out in 1D.
TEST(BuiltinsNoise, DefinedForEveryInput) {
  // Outside the lattice nothing is prescribed but the call must be defined
  // (the sanitizers check every conversion) and pure.
  const double inf = std::numeric_limits<double>::infinity();
  const double odd[] = {std::nan(""), inf, -inf, 1e300, -1e300, 2147483647.5, -2147483648.5, 4e9};
  for (double v : odd) {
    EXPECT_TRUE(std::isnan(n1(v)) == std::isnan(n1(v)));
    const double a = n4(v, 0, v, 0);
    const double b = n4(v, 0, v, 0);
    EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << v;
    (void)n2(v, v);
    (void)n3(v, v, v);
  }
  EXPECT_TRUE(std::isnan(n1(std::nan(""))));
}
