#include "engine/builtins/curves.h"

namespace builtins {

namespace {

// The range test shared by both steps: 0 or 1 outside the range (and 0 for an
// empty or NaN range); otherwise false and the caller computes the inside.
bool outsideStep(double a, double b, double x, double& result) {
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

}  // namespace

double _linstep(double a, double b, double x) {
  double result;
  if (outsideStep(a, b, x, result)) return result;
  return (x - a) / (b - a);
}

double _smoothstep(double a, double b, double x) {
  double result;
  if (outsideStep(a, b, x, result)) return result;
  const double ax = a - x, ab = a - b;
  return ax * ax * (a - 3 * b + 2 * x) / (ab * ab * ab);
}

double bernsteinCubic(double p0, double p1, double p2, double p3, double t) {
  const double v = 1.0 - t;
  return p0 * v * v * v + 3 * p1 * v * v * t + 3 * p2 * v * t * t + p3 * t * t * t;
}

DCoordinate bernsteinCubic(DCoordinate p0, DCoordinate p1, DCoordinate p2, DCoordinate p3, double t) {
  return {bernsteinCubic(p0.x, p1.x, p2.x, p3.x, t), bernsteinCubic(p0.y, p1.y, p2.y, p3.y, t),
          bernsteinCubic(p0.z, p1.z, p2.z, p3.z, t)};
}

double hermiteNumber(double s, double e, double ts, double te, double t) {
  return bernsteinCubic(s, s + ts, e - te, e, t);
}

DCoordinate hermiteVector(DCoordinate s, DCoordinate e, DCoordinate ts, DCoordinate te, double t) {
  const DCoordinate p1{s.x + ts.x, s.y + ts.y, s.z + ts.z};
  const DCoordinate p2{e.x + te.x, e.y + te.y, e.z + te.z};
  return bernsteinCubic(s, p1, p2, e, t);
}

}  // namespace builtins
