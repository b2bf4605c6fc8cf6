// Step and curve functions: linstep, smoothstep and the cubic of "hermite".
#pragma once

#include "records/kv_types.h"

namespace builtins {

double _linstep(double a, double b, double x);
double _smoothstep(double a, double b, double x);

// The cubic Bernstein sum over the control points p0..p3 at t (not limited to [0, 1]).
double bernsteinCubic(double p0, double p1, double p2, double p3, double t);
DCoordinate bernsteinCubic(DCoordinate p0, DCoordinate p1, DCoordinate p2, DCoordinate p3, double t);

// "hermite" in its two forms; they differ in the sign of the end tangent.
double hermiteNumber(double s, double e, double ts, double te, double t);
DCoordinate hermiteVector(DCoordinate s, DCoordinate e, DCoordinate ts, DCoordinate te, double t);

}  // namespace builtins
