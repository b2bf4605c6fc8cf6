/*
 * Forwards each step and curve function unchanged to its kvk kernel in
 * engine/kernels/vector_kernels.h, so the builtins namespace and the kernels give identical
 * results. The file adds no logic of its own, so any change in behaviour belongs in the kernels.
 */
#include "engine/builtins/curves.h"

#include "engine/kernels/vector_kernels.h"

namespace builtins {

double _linstep(double a, double b, double x) { return kvk::_linstep(a, b, x); }
double _smoothstep(double a, double b, double x) { return kvk::_smoothstep(a, b, x); }

double bernsteinCubic(double p0, double p1, double p2, double p3, double t) {
  return kvk::bernsteinCubic(p0, p1, p2, p3, t);
}

DCoordinate bernsteinCubic(DCoordinate p0, DCoordinate p1, DCoordinate p2, DCoordinate p3, double t) {
  return kvk::bernsteinCubic(p0, p1, p2, p3, t);
}

double hermiteNumber(double s, double e, double ts, double te, double t) {
  return kvk::hermiteNumber(s, e, ts, te, t);
}

DCoordinate hermiteVector(DCoordinate s, DCoordinate e, DCoordinate ts, DCoordinate te, double t) {
  return kvk::hermiteVector(s, e, ts, te, t);
}

}  // namespace builtins
