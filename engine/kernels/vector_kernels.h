// Vector built-ins and the step and curve functions as inline kernels, shared by
// the interpreter and the run-time of built expression libraries.
#pragma once

#include <cmath>

#include "engine/kernels/math_kernels.h"
#include "records/kv_types.h"

namespace kvk {

inline double dot(DCoordinate a, DCoordinate b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline double Length(DCoordinate v) { return std::sqrt(dot(v, v)); }

// The zero vector for length 0; otherwise scaled by the reciprocal, taken once.
inline DCoordinate _unitvector(DCoordinate v) {
  const double length = Length(v);
  if (length == 0.0) return {0.0, 0.0, 0.0};
  const double inverse = 1.0 / length;
  return {v.x * inverse, v.y * inverse, v.z * inverse};
}

inline double Distance(DCoordinate a, DCoordinate b) { return Length({a.x - b.x, a.y - b.y, a.z - b.z}); }

// Rounding may push the cosine just past +-1; _acosl limits it, giving 0 or 180.
inline double Angle(DCoordinate a, DCoordinate b) { return _acosl(dot(a, b) / (Length(a) * Length(b))); }

inline DCoordinate Cross(DCoordinate a, DCoordinate b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Spat(DCoordinate a, DCoordinate b, DCoordinate c) { return dot(Cross(a, b), c); }

// The range test shared by both steps: 0 or 1 outside the range (and 0 for an
// empty or NaN range); otherwise false and the caller computes the inside.
inline bool outsideStep(double a, double b, double x, double& result) {
  if (a < b) {
    if (x <= a) return result = 0.0, true;
    if (x >= b) return result = 1.0, true;
    return false;
  }
  if (a > b) {
    if (x <= b) return result = 1.0, true;
    if (x >= a) return result = 0.0, true;
    return false;
  }
  result = 0.0;  // a == b, or a or b NaN
  return true;
}

inline double _linstep(double a, double b, double x) {
  double result;
  if (outsideStep(a, b, x, result)) return result;
  return (x - a) / (b - a);
}

inline double _smoothstep(double a, double b, double x) {
  double result;
  if (outsideStep(a, b, x, result)) return result;
  const double ax = a - x, ab = a - b;
  return ax * ax * (a - 3 * b + 2 * x) / (ab * ab * ab);
}

// The cubic Bernstein sum over the control points p0..p3 at t (not limited to [0, 1]).
inline double bernsteinCubic(double p0, double p1, double p2, double p3, double t) {
  const double v = 1.0 - t;
  return p0 * v * v * v + 3 * p1 * v * v * t + 3 * p2 * v * t * t + p3 * t * t * t;
}

inline DCoordinate bernsteinCubic(DCoordinate p0, DCoordinate p1, DCoordinate p2, DCoordinate p3, double t) {
  return {bernsteinCubic(p0.x, p1.x, p2.x, p3.x, t), bernsteinCubic(p0.y, p1.y, p2.y, p3.y, t),
          bernsteinCubic(p0.z, p1.z, p2.z, p3.z, t)};
}

// "hermite" in its two forms; they differ in the sign of the end tangent.
inline double hermiteNumber(double s, double e, double ts, double te, double t) {
  return bernsteinCubic(s, s + ts, e - te, e, t);
}

inline DCoordinate hermiteVector(DCoordinate s, DCoordinate e, DCoordinate ts, DCoordinate te, double t) {
  const DCoordinate p1{s.x + ts.x, s.y + ts.y, s.z + ts.z};
  const DCoordinate p2{e.x + te.x, e.y + te.y, e.z + te.z};
  return bernsteinCubic(s, p1, p2, e, t);
}

// The folds of "av", "min" and "max": "av" sums from 0 in argument order and divides
// by the count; only a strictly smaller (larger) value replaces, so of equal values
// the first stays and a NaN candidate never replaces.
inline double averageStart(double first) { return 0.0 + first; }
inline double averageStep(double sum, double v) { return sum + v; }
inline double averageFinish(double sum, int32_t count) { return sum / count; }
inline double minStep(double current, double v) { return v < current ? v : current; }
inline double maxStep(double current, double v) { return v > current ? v : current; }

}  // namespace kvk
