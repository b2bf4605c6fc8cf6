#include "engine/builtins/vector_functions.h"

#include <cmath>

#include "engine/builtins/math_functions.h"

namespace builtins {

static double dot(DCoordinate a, DCoordinate b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

DCoordinate _vec(double x, double y, double z) { return {x, y, z}; }
DCoordinate4 _vec4(double x, double y, double z, double a) { return {x, y, z, a}; }

double Length(DCoordinate v) { return std::sqrt(dot(v, v)); }

DCoordinate _unitvector(DCoordinate v) {
  const double length = Length(v);
  if (length == 0.0) return {0.0, 0.0, 0.0};
  const double inverse = 1.0 / length;
  return {v.x * inverse, v.y * inverse, v.z * inverse};
}

double Distance(DCoordinate a, DCoordinate b) {
  return Length({a.x - b.x, a.y - b.y, a.z - b.z});
}

// Rounding may push the cosine just past +-1; _acosl limits it, giving 0 or 180.
double Angle(DCoordinate a, DCoordinate b) { return _acosl(dot(a, b) / (Length(a) * Length(b))); }

DCoordinate Cross(DCoordinate a, DCoordinate b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Spat(DCoordinate a, DCoordinate b, DCoordinate c) { return dot(Cross(a, b), c); }

}  // namespace builtins
